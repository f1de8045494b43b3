// Entry point of the modeller. The main window is not built yet: the program
// opens a window that says so, so that the run command has something to start.
#include <QApplication>
#include <QLabel>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << "Usage: zintra [FILE]\n"
                         "Zintra 3D modeller. FILE is a scene, object or library file to open.\n";
            return 0;
        }
    }
    QApplication app(argc, argv);
    QLabel label("Zintra\n\nThe modeller's main window is not built yet.");
    label.setAlignment(Qt::AlignCenter);
    label.setWindowTitle("Zintra");
    label.resize(480, 240);
    label.show();
    return app.exec();
}

#include "documents/DocumentWindow.h"

namespace documents {

namespace {
DocumentWindow* window = nullptr;
}

DocumentWindow* DocumentsWindow() {
    return window;
}

void SetDocumentsWindow(DocumentWindow* w) {
    window = w;
}

}  // namespace documents

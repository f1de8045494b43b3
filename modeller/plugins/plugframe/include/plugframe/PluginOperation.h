// The class frame every tool plug-in of the suite is built on: the Operation
// members answered from one descriptive row, the error convention, the file's
// own scene-graph object and the button picture.
//
// A plug-in file derives one class from PluginOperation, gives it a static
// Row() and puts ZINTRA_OPERATION_CLASS(Class) once in the file; that defines
// the ABI number and the entry point registering "ZintraOperation6.<Name>".
//
// Errors: SupportOperation never throws. Every other member raises what fails
// with the class name as source and the original number and description.
// Inside Modify, Step() marks a step that changes nothing the caller sees
// (retried once when the general handler answers "resume"); Change() marks a
// step that has begun to change the mesh, raised at once, never re-run.
#pragma once

#include <ZintraOperation6/Operation.h>

#include <ZintraSG/ZintraSceneGraph.h>
#include <com/ClassRegistry.h>
#include <com/Error.h>
#include <util/ErrorTrap.h>

#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace plugframe {

using SceneGraph = ZintraSG::ZintraSceneGraph;
using ZintraOperation6::ModifyArgs;

// Raises error 9 with no source unless ok: what a layer stores or an edit
// hands in is shorter than the step needs.
inline void Need(bool ok) {
    if (!ok) com::Raise(com::err::SubscriptOutOfRange, "");
}

// A set of small enumeration values (selection types, operation kinds).
constexpr uint32_t Bits(std::initializer_list<int> values) {
    uint32_t bits = 0;
    for (int v : values) bits |= 1u << v;
    return bits;
}

// A 16 x 16 picture as text: one character a pixel, each character's colour
// in inks (the unused entries have key 0).
struct PixelArt {
    struct Ink {
        char key;
        uint32_t rgb;  // 0xRRGGBB
    };
    const char* rows[16];
    Ink inks[8];
};

// 24 bits per pixel; a character without an ink is black.
QImage PaintPixelArt(const PixelArt& art);

// What a plug-in answers besides Modify.
struct OperationRow {
    const char* ClassName;  // the ProgID's last part, the file name and the error source
    const char* Description;
    const char* ToolTipText;
    int32_t OperationClass;   // ZGXLayerClass
    uint32_t SelectionTypes;  // Bits() of ZGXSelectionType values answered True
    uint32_t Operations;      // Bits() of ZGXOperationOperation values answered True
    bool Destructive;
    int32_t Version;
    bool StandardFeature;
    const char* Author;
};

inline constexpr const char* kAuthor = "Korvane Software";

// The scene-graph object of one plug-in file: made on first use, dropped
// whenever an instance of the file's class ends.
class FileSceneGraph {
public:
    com::Ref<SceneGraph> Get();
    void Release() { sceneGraph_ = nullptr; }
    bool Alive() const { return bool(sceneGraph_); }

private:
    com::Ref<SceneGraph> sceneGraph_;
};

class PluginOperation : public ZintraOperation6::Operation {
public:
    ~PluginOperation() override;

    void Modify(ModifyArgs& args) final;
    std::string GetToolTipText() final;
    std::string GetDescription() final;
    QImage GetButtonPicture() final;
    int32_t GetOperationClass() final;
    bool SupportSelectionType(int32_t SelectionType) final;
    bool SupportOperation(int32_t Operation, int32_t SelectionType) final;
    bool IsDestructive() final;
    void ShowOptions(int32_t Mode) final;
    void GetParameters(int32_t SelectionType,
                       std::vector<ZintraSG::ZGXParameter>& Parameters) final;
    int32_t GetVersion() final;
    std::string GetAuthor() final;
    bool IsStandardFeature() final;

    // Set once by the registration before the instance is handed out.
    void AttachSceneGraph(FileSceneGraph& fileSceneGraph) { file_ = &fileSceneGraph; }

protected:
    PluginOperation(const OperationRow& row, const PixelArt& picture)
        : row_(row), picture_(picture) {}

    virtual void DoModify(ModifyArgs& args) = 0;
    virtual void DoShowOptions(int32_t /*Mode*/) {}
    // Called only by plug-ins with parameters; the others leave the array as passed.
    virtual void DoGetParameters(int32_t /*SelectionType*/,
                                 std::vector<ZintraSG::ZGXParameter>& /*Parameters*/) {}

    const std::string& ClassName() const { return className_; }
    // The file's scene graph, made when it does not exist.
    com::Ref<SceneGraph> FileScene();

    template <class F>
    decltype(auto) Step(F&& step) {
        return util::Trapped(className_, std::forward<F>(step));
    }
    template <class F>
    decltype(auto) Change(F&& step) {
        try {
            return com::WithSource(className_, step);
        } catch (const com::Error& e) {
            util::AskGeneralHandler(e, className_, false);
            throw;
        }
    }

private:
    const OperationRow& row_;
    const PixelArt& picture_;
    const std::string className_{row_.ClassName};
    FileSceneGraph* file_ = nullptr;
};

// Registers T under "ZintraOperation6.<T::Row().ClassName>"; nothing escapes.
template <class T>
void RegisterOperationClass(com::ClassRegistry& registry, FileSceneGraph& fileSceneGraph) {
    try {
        registry.Register(ZintraOperation6::ProgIdOf(T::Row().ClassName), [&fileSceneGraph] {
            auto made = com::New<T>();
            made->AttachSceneGraph(fileSceneGraph);
            return com::Ref<com::Object>(made);
        });
    } catch (...) {
    }
}

}  // namespace plugframe

// Once in every plug-in file: its ABI number and its entry point. The file's
// scene-graph holder is never destroyed, so no scene graph outlives the
// program's own data at exit.
#define ZINTRA_OPERATION_CLASS(Class)                                               \
    ZINTRA_OPERATION_PLUGIN();                                                      \
    extern "C" __attribute__((visibility("default"))) void zintra_register_classes( \
        com::ClassRegistry& registry) {                                             \
        static auto* fileSceneGraph = new ::plugframe::FileSceneGraph;              \
        ::plugframe::RegisterOperationClass<Class>(registry, *fileSceneGraph);      \
    }

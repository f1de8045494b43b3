/*
 * Answers the host's questions about a plug-in from its constant row and picture, and hands the
 * real work to the virtual methods of the derived class. Modify, ShowOptions and GetParameters run
 * their Do counterparts inside Change, while calls that build a text or picture go through Step.
 * The scene graph comes from a holder that makes it on first use and returns the same one
 * afterwards.
 */
#include "plugframe/PluginOperation.h"

namespace plugframe {

// Looks up each character among the inks. An ink with key 0 is skipped, a later ink wins over an
// earlier one with the same key, and a character without an ink stays black.
QImage PaintPixelArt(const PixelArt& art) {
    QImage picture(16, 16, QImage::Format_RGB888);
    for (int y = 0; y < 16; ++y) {
        const char* row = art.rows[y];
        for (int x = 0; x < 16; ++x) {
            uint32_t rgb = 0;
            const char key = row[x];
            for (const auto& ink : art.inks)
                if (ink.key != 0 && ink.key == key) rgb = ink.rgb;
            picture.setPixel(x, y, 0xff000000u | rgb);
        }
    }
    return picture;
}

com::Ref<SceneGraph> FileSceneGraph::Get() {
    if (!sceneGraph_) sceneGraph_ = com::New<SceneGraph>();
    return sceneGraph_;
}

PluginOperation::~PluginOperation() {
    if (file_) file_->Release();
}

com::Ref<SceneGraph> PluginOperation::FileScene() {
    // An instance made outside the registration has a holder of its own.
    if (!file_) {
        static auto* own = new FileSceneGraph;
        file_ = own;
    }
    return file_->Get();
}

void PluginOperation::Modify(ModifyArgs& args) {
    Change([&] { DoModify(args); });
}

std::string PluginOperation::GetToolTipText() {
    return Step([&] { return std::string(row_.ToolTipText); });
}

std::string PluginOperation::GetDescription() {
    return Step([&] { return std::string(row_.Description); });
}

QImage PluginOperation::GetButtonPicture() {
    return Step([&] { return PaintPixelArt(picture_); });
}

int32_t PluginOperation::GetOperationClass() {
    return row_.OperationClass;
}

bool PluginOperation::SupportSelectionType(int32_t SelectionType) {
    // The mask has one bit for each type: type 3 is supported when bit 3, value 8, is set. The
    // range test comes first because shifting a 32-bit value by a negative amount or by 32 or more
    // is undefined.
    return SelectionType >= 0 && SelectionType < 32 && (row_.SelectionTypes >> SelectionType) & 1u;
}

bool PluginOperation::SupportOperation(int32_t Operation, int32_t) {
    // Tested like the selection types; the second argument has no influence on the answer.
    return Operation >= 0 && Operation < 32 && (row_.Operations >> Operation) & 1u;
}

bool PluginOperation::IsDestructive() {
    return row_.Destructive;
}

void PluginOperation::ShowOptions(int32_t Mode) {
    Change([&] { DoShowOptions(Mode); });
}

void PluginOperation::GetParameters(int32_t SelectionType,
                                    std::vector<ZintraSG::ZGXParameter>& Parameters) {
    Change([&] { DoGetParameters(SelectionType, Parameters); });
}

int32_t PluginOperation::GetVersion() {
    return row_.Version;
}

std::string PluginOperation::GetAuthor() {
    return Step([&] { return std::string(row_.Author); });
}

bool PluginOperation::IsStandardFeature() {
    return row_.StandardFeature;
}

}  // namespace plugframe

// ScaleTwo and Scale take rotate drags on object layers only, an answer
// that depends on the selection type; the class frame answers
// SupportOperation from the operation kind alone. This outer class forwards
// every member to the frame class T and answers the rotate question itself.
#pragma once

#include <plugframe/PluginOperation.h>

namespace plugscale {

// T needs the whole operation interface plus AttachSceneGraph, which the macro below calls on the
// inner object before wrapping it, because the wrapper does not offer that call. A member added to
// the interface needs a forward here as well, or the wrapper will not pass it on to T.
template <class T>
class ObjectRotateOnly : public ZintraOperation6::Operation {
public:
    // Takes over the reference by move. It must not be null, since the forwards use it without a
    // check.
    explicit ObjectRotateOnly(com::Ref<T> inner) : inner_(std::move(inner)) {}

    // The arguments go through by reference, so the arrays the inner operation rewrites are the
    // host's own. The selection type is not tested here: a rotate call that arrives for faces is
    // still carried out.
    void Modify(ZintraOperation6::ModifyArgs& args) override { inner_->Modify(args); }
    std::string GetToolTipText() override { return inner_->GetToolTipText(); }
    std::string GetDescription() override { return inner_->GetDescription(); }
    QImage GetButtonPicture() override { return inner_->GetButtonPicture(); }
    int32_t GetOperationClass() override { return inner_->GetOperationClass(); }
    bool SupportSelectionType(int32_t SelectionType) override {
        return inner_->SupportSelectionType(SelectionType);
    }
    bool SupportOperation(int32_t Operation, int32_t SelectionType) override {
        // Rotate is decided without asking the inner object: true for an object selection, false
        // for a face, point or edge selection. Scale on a face selection, by contrast, gets the
        // inner object's answer.
        if (Operation == ZintraSG::ZGXModifyRotate)
            return SelectionType == ZintraSG::ZGXSelectObject;
        return inner_->SupportOperation(Operation, SelectionType);
    }
    bool IsDestructive() override { return inner_->IsDestructive(); }
    void ShowOptions(int32_t Mode) override { inner_->ShowOptions(Mode); }
    void GetParameters(int32_t SelectionType,
                       std::vector<ZintraSG::ZGXParameter>& Parameters) override {
        inner_->GetParameters(SelectionType, Parameters);
    }
    int32_t GetVersion() override { return inner_->GetVersion(); }
    std::string GetAuthor() override { return inner_->GetAuthor(); }
    bool IsStandardFeature() override { return inner_->IsStandardFeature(); }

private:
    // Keeps the wrapped operation alive for as long as the wrapper exists.
    com::Ref<T> inner_;
};

}  // namespace plugscale

// In place of ZINTRA_OPERATION_CLASS(Class) for the two Scale plug-ins.
#define ZINTRA_SCALE_OPERATION_CLASS(Class)                                            \
    ZINTRA_OPERATION_PLUGIN();                                                         \
    extern "C" __attribute__((visibility("default"))) void zintra_register_classes(    \
        com::ClassRegistry& registry) {                                                \
        static auto* fileSceneGraph = new ::plugframe::FileSceneGraph;                 \
        try {                                                                          \
            registry.Register(ZintraOperation6::ProgIdOf(Class::Row().ClassName), [] { \
                auto inner = com::New<Class>();                                        \
                inner->AttachSceneGraph(*fileSceneGraph);                              \
                return com::Ref<com::Object>(                                          \
                    com::New<::plugscale::ObjectRotateOnly<Class>>(std::move(inner))); \
            });                                                                        \
        } catch (...) {                                                                \
        }                                                                              \
    }

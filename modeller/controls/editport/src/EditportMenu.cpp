// The context menu's item tree and the rules that set it for one showing.
#include "ZintraEditport/EditportMenu.h"

#include <com/Error.h>

#include <initializer_list>

namespace ZintraEditport {

namespace {

struct Row {
    const char* name;
    const char* caption;
    const char* parent;
    const char* initial;  // H hidden, D disabled
};

// In menu order; a parent precedes its children.
constexpr Row kRows[] = {
    {"mnuOpChamfer", "Chamfer", "mnuPopup", "H"},
    {"mnuOpDivide", "Divide", "mnuPopup", "H"},
    {"mnuOpDivideEdge", "Divide", "mnuPopup", "H"},
    {"mnuOpDivideEdge2", "2 Edges", "mnuOpDivideEdge", ""},
    {"mnuOpDivideEdge3", "3 Edges", "mnuOpDivideEdge", ""},
    {"mnuOpDivideEdge4", "4 Edges", "mnuOpDivideEdge", ""},
    {"mnuOpEdge", "Edge", "mnuPopup", "H"},
    {"mnuOpEqualize", "Equalize", "mnuPopup", "H"},
    {"mnuOpEqualizeX", "X", "mnuOpEqualize", ""},
    {"mnuOpEqualizeY", "Y", "mnuOpEqualize", ""},
    {"mnuOpEqualizeZ", "Z", "mnuOpEqualize", ""},
    {"mnuOpExtrude", "Extrude", "mnuPopup", "H"},
    {"mnuOpExtrudeRegion", "Extrude Region", "mnuPopup", "H"},
    {"mnuOpScale", "Scale", "mnuPopup", "H"},
    {"mnuOpScaleByAmount", "By Amount", "mnuOpScale", ""},
    {"mnuOpScaleToSize", "To Size", "mnuOpScale", ""},
    {"mnuOpSetPosition", "Set Position", "mnuPopup", "H"},
    {"mnuOpSmooth", "Smooth", "mnuPopup", "H"},
    {"mnuOpSoften", "Soften", "mnuPopup", "H"},
    {"mnuOpSplit", "Split", "mnuPopup", "H"},
    {"mnuOpTip", "Tip", "mnuPopup", "H"},
    {"mnuOpTrim", "Trim", "mnuPopup", "H"},
    {"mnuOpWeld", "Weld", "mnuPopup", "H"},
    {"mnuOpWeldMidPoint", "Mid-Point", "mnuOpWeld", ""},
    {"mnuOpNearWeld", "Nearest", "mnuOpWeld", "H"},
    {"mnuOpJoinTo", "To First Point", "mnuOpWeld", "H"},
    {"mnuOpNearestJoin", "To Nearest", "mnuOpWeld", "H"},
    {"mnuOperationsBar", "-", "mnuPopup", "H"},
    {"mnuSelectGroup", "Select Group", "mnuPopup", "H"},
    {"mnuSelectHierarchy", "Select Hierarchy", "mnuPopup", "H"},
    {"mnuSelectFace", "Select", "mnuPopup", "H"},
    {"mnuSelectFaces", "Faces", "mnuSelectFace", ""},
    {"mnuSelectEdges", "Edges", "mnuSelectFace", ""},
    {"mnuSelectPoints", "Points", "mnuSelectFace", ""},
    {"mnuSelectFaceBar", "-", "mnuSelectFace", ""},
    {"mnuSelectGrow", "Grow", "mnuSelectFace", ""},
    {"mnuSelectLoop", "Edge Loop", "mnuSelectFace", "D"},
    {"mnuSelectByDirection", "By Direction", "mnuSelectFace", ""},
    {"mnuSelectByMaterial", "By Material", "mnuSelectFace", ""},
    {"mnuSelectAll", "All", "mnuSelectFace", ""},
    {"mnuSelectAllFaces", "Faces", "mnuSelectAll", ""},
    {"mnuSelectAllEdges", "Edges", "mnuSelectAll", ""},
    {"mnuSelectAllPoints", "Points", "mnuSelectAll", ""},
    {"mnuSelectBar", "-", "mnuPopup", "H"},
    {"mnuLook", "Look", "mnuPopup", ""},
    {"mnuLookAtScene", "At Scene", "mnuLook", ""},
    {"mnuLookAt", "At Selection", "mnuLook", "D"},
    {"mnuLookWith", "With Selection", "mnuLook", "D"},
    {"mnuView", "View", "mnuPopup", ""},
    {"mnuViewPerspective", "Perspective", "mnuView", ""},
    {"mnuViewOrthographic", "Orthographic", "mnuView", ""},
    {"mnuViewOrthographicFront", "Front", "mnuViewOrthographic", ""},
    {"mnuViewOrthographicRear", "Rear", "mnuViewOrthographic", ""},
    {"mnuViewOrthographicTop", "Top", "mnuViewOrthographic", ""},
    {"mnuViewOrthographicBottom", "Bottom", "mnuViewOrthographic", ""},
    {"mnuViewOrthographicRight", "Right", "mnuViewOrthographic", ""},
    {"mnuViewOrthographicLeft", "Left", "mnuViewOrthographic", ""},
    {"mnuCamera", "Camera", "mnuPopup", ""},
    {"mnuCameraLayout", "Layout", "mnuCamera", ""},
    {"mnuCameraAnimation", "Animation", "mnuCamera", ""},
    {"mnuFileBar5", "-", "mnuPopup", ""},
    {"mnuGrouping", "Grouping", "mnuPopup", ""},
    {"mnuHierarchyUngroup", "&Ungroup", "mnuGrouping", "D"},
    {"mnuHierarchyMakeSibling", "&Make Sibling", "mnuGrouping", "D"},
    {"mnuHierarchyMakeChild", "M&ake Child", "mnuGrouping", "D"},
    {"mnuFileBar4", "-", "mnuPopup", ""},
    {"mnuEdit", "Edit", "mnuPopup", ""},
    {"mnuCut", "Cu&t", "mnuEdit", "D"},
    {"mnuCopy", "&Copy", "mnuEdit", "D"},
    {"mnuPaste", "&Paste", "mnuEdit", "D"},
    {"mnuDelete", "&Delete", "mnuEdit", "D"},
    {"mnuFileBar6", "-", "mnuPopup", ""},
    {"mnuAddToObjectLibrary", "Add &to Object Library", "mnuPopup", "D"},
    {"mnuExportObject", "Export Selection", "mnuPopup", ""},
    {"mnuExportObjectZintra", "Zintra Object", "mnuExportObject", "D"},
    {"mnuExportObjectDirectX", "DirectX Object", "mnuExportObject", "HD"},
    {"mnuExportObjectDirectXFrameHierarchy", "DirectX Frame Hierarchy", "mnuExportObject", "HD"},
    {"mnuExportObjectMSFSAircraft", "Microsoft Flight Simulator Aircraft", "mnuExportObject", "HD"},
    {"mnuExportObjectMSFSScenery", "Microsoft Flight Simulator Scenery", "mnuExportObject", "HD"},
    {"mnuExportObjectMSTS", "Microsoft Train Simulator", "mnuExportObject", "HD"},
    {"mnuExportNeutralObjectFormat", "Neutral Object Format", "mnuExportObject", "HD"},
    {"mnuExportMD2", "MD2", "mnuExportObject", "HD"},
    {"mnuFileBar8", "-", "mnuPopup", ""},
    {"mnuIKJoint", "&IK Joint", "mnuPopup", ""},
    {"mnuShadow", "&Shadow", "mnuPopup", ""},
    {"mnuVisible", "&Visible", "mnuPopup", ""},
    {"mnuFileBar9", "-", "mnuPopup", ""},
    {"mnuOpen", "Open", "mnuPopup", ""},
    {"mnuOpenComponentScript", "Component Script", "mnuOpen", "HD"},
    {"mnuOpenFrameScript", "&Group Script", "mnuOpen", "HD"},
    {"mnuOpenSource", "Source", "mnuOpen", ""},
    {"mnuProperties", "P&roperties", "mnuPopup", "D"},
};

}  // namespace

MenuTree::MenuTree() {
    items_.push_back({"mnuPopup", "&Popup", -1, true, true, false});
    for (const Row& r : kRows) {
        const std::string_view initial = r.initial;
        items_.push_back({r.name, r.caption, IndexOf(r.parent),
                          initial.find('H') == std::string_view::npos,
                          initial.find('D') == std::string_view::npos, false});
    }
}

int MenuTree::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].name == name) return int(i);
    return -1;
}

MenuItem& MenuTree::operator[](std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) com::Raise(com::err::SubscriptOutOfRange, "Editport");
    return items_[size_t(i)];
}

const MenuItem& MenuTree::operator[](std::string_view name) const {
    return const_cast<MenuTree&>(*this)[name];
}

bool MenuTree::HasChildren(int index) const {
    for (const MenuItem& item : items_)
        if (item.parent == index) return true;
    return false;
}

namespace {

bool In(int32_t v, std::initializer_list<int32_t> set) {
    for (int32_t x : set)
        if (v == x) return true;
    return false;
}

}  // namespace

void BuildMenuState(MenuTree& m, const MenuInputs& in) {
    auto show = [&](std::initializer_list<const char*> names, bool v) {
        for (const char* n : names) m[n].visible = v;
    };
    auto enable = [&](std::initializer_list<const char*> names, bool v) {
        for (const char* n : names) m[n].enabled = v;
    };
    auto check = [&](std::initializer_list<const char*> names, bool v) {
        for (const char* n : names) m[n].checked = v;
    };
    const char* const exports[] = {"mnuExportObjectZintra",
                                   "mnuExportObjectDirectX",
                                   "mnuExportObjectDirectXFrameHierarchy",
                                   "mnuExportObjectMSTS",
                                   "mnuExportObjectMSFSAircraft",
                                   "mnuExportObjectMSFSScenery",
                                   "mnuExportNeutralObjectFormat",
                                   "mnuExportMD2"};
    const auto orthographic = {"mnuViewOrthographicFront", "mnuViewOrthographicRear",
                               "mnuViewOrthographicTop",   "mnuViewOrthographicBottom",
                               "mnuViewOrthographicRight", "mnuViewOrthographicLeft"};
    const int32_t k = in.mesh ? in.kind : 0;

    // 1. Operation and selection entries.
    show({"mnuOpChamfer",     "mnuOpDivideEdge",    "mnuOpDivide",        "mnuOpEdge",
          "mnuOpEqualize",    "mnuOpExtrude",       "mnuOpExtrudeRegion", "mnuOpScale",
          "mnuOpSetPosition", "mnuOpSmooth",        "mnuOpSoften",        "mnuOpSplit",
          "mnuOpTip",         "mnuOpTrim",          "mnuOpWeld",          "mnuOperationsBar",
          "mnuSelectFace",    "mnuSelectHierarchy", "mnuSelectGroup",     "mnuSelectBar"},
         false);
    enable({"mnuSelectLoop"}, false);
    show({"mnuSelectFaces", "mnuSelectEdges", "mnuSelectPoints"}, false);

    // 2. What the active mesh offers.
    if (in.mesh) {
        const int32_t M = in.editMode, T = in.selectionType;
        if (M == 0 && In(k, {11, 15, 17, 16, 18}))
            show({"mnuSelectBar", "mnuSelectHierarchy", "mnuSelectGroup"}, true);
        if (k == 11) {
            if (M == 0) {
                show(
                    {"mnuOperationsBar", "mnuOpDivide", "mnuOpSmooth", "mnuOpScale", "mnuOpSoften"},
                    true);
            } else if (M == 1 || M == 6) {
                show({"mnuOperationsBar", "mnuSelectBar", "mnuSelectFace"}, true);
                show({"mnuSelectAllEdges", "mnuSelectAllPoints"}, in.meshPoints <= 1000);
                if (T == 1)
                    show({"mnuSelectEdges", "mnuSelectPoints"}, true);
                else if (T == 3)
                    show({"mnuSelectFaces", "mnuSelectPoints"}, true);
                else
                    show({"mnuSelectFaces", "mnuSelectEdges"}, true);
                if (T == 1) {
                    show({"mnuOpTip"}, true);
                } else if (T == 2) {
                    show({"mnuOpWeld"}, false);
                    if (in.points == 1) {
                        show({"mnuOpNearestJoin", "mnuOpNearWeld"}, true);
                        show({"mnuOpWeldMidPoint", "mnuOpJoinTo"}, false);
                        show({"mnuOpWeld"}, true);
                    } else if (in.points > 1) {
                        show({"mnuOpWeldMidPoint"}, true);
                        show({"mnuOpNearestJoin", "mnuOpNearWeld"}, false);
                        show({"mnuOpJoinTo", "mnuOpWeld"}, true);
                    }
                    show({"mnuOpSplit"}, true);
                }
                show({"mnuOpChamfer"}, true);
                if (T == 1) {
                    show({"mnuOpTrim", "mnuOpExtrude"}, true);
                    if (in.faces > 1) show({"mnuOpExtrudeRegion"}, true);
                    show({"mnuOpDivide"}, true);
                } else if (T == 3) {
                    show({"mnuOpTrim", "mnuOpExtrude", "mnuOpExtrudeRegion", "mnuOpDivideEdge"},
                         true);
                } else {
                    show({"mnuOpTrim"}, true);
                    if (in.points == 1)
                        show({"mnuOpSetPosition"}, true);
                    else if (in.points > 1)
                        show({"mnuOpEqualize"}, true);
                    if (in.points == 2) show({"mnuOpEdge"}, true);
                }
                if (T == 3 && in.edges == 1) enable({"mnuSelectLoop"}, true);
            }
        }
    }

    // 3. Item entries.
    enable({"mnuLookAt", "mnuLookWith", "mnuCut", "mnuCopy", "mnuPaste", "mnuDelete",
            "mnuHierarchyMakeSibling", "mnuHierarchyMakeChild", "mnuHierarchyUngroup",
            "mnuAddToObjectLibrary", "mnuExportObject", "mnuProperties", "mnuVisible", "mnuShadow",
            "mnuIKJoint", "mnuOpenSource", "mnuOpenComponentScript", "mnuOpenFrameScript"},
           false);
    for (const char* n : exports) m[n].enabled = false;
    check({"mnuVisible", "mnuShadow", "mnuIKJoint"}, false);
    m["mnuOpenSource"].caption = "Source";

    // 4. View entries.
    enable({"mnuView", "mnuViewPerspective", "mnuViewOrthographic"}, true);
    enable(orthographic, true);

    // 5. Export and script entries.
    for (const char* n : exports)
        if (std::string_view(n) != "mnuExportObjectZintra") m[n].visible = true;
    show({"mnuOpenComponentScript", "mnuOpenFrameScript"}, true);
    if (in.mesh && !In(k, {16, 18, 17})) enable({"mnuOpenComponentScript"}, true);
    if (in.frame && k != 60) enable({"mnuOpenFrameScript"}, true);

    // 6. The active item.
    if (in.frame) {
        if (in.mesh) {
            MenuItem& shadow = m["mnuShadow"];
            if (in.light) {
                shadow.caption = "Cast Shadow";
                if (k != 60) {
                    shadow.enabled = true;
                    shadow.checked = in.shadow == 1;
                }
            } else if (k == 11 || k == 17) {
                shadow.caption = "Show Shadow";
                shadow.checked = in.shadow == 1;
                shadow.enabled = true;
            }
            enable({"mnuVisible"}, true);
            check({"mnuVisible"}, !in.hidden);
            if (In(k, {11, 17, 16, 18})) {
                enable({"mnuAddToObjectLibrary", "mnuExportObject"}, true);
                for (const char* n : exports) m[n].enabled = true;
            }
            // A terrain (16) has its builder too, so its source opens like the others.
            if (k == 11 && In(in.source, {2, 3, 4, 5, 9, 10, 11, 12, 13, 16, 17})) {
                enable({"mnuOpenSource"}, true);
            } else if (k == 16) {
                m["mnuOpenSource"].caption = "Skeletal Range Effect";
                enable({"mnuOpenSource"}, true);
            }
            enable({"mnuLookAt"}, true);
            if (in.projection == 0) enable({"mnuLookWith"}, true);
            if (k != 60 && k != 80) enable({"mnuCut", "mnuCopy", "mnuDelete"}, true);
            if (k != 60 && k != 63) {
                enable({"mnuHierarchyMakeChild"}, true);
                if (!in.topLevel) enable({"mnuHierarchyMakeSibling"}, true);
                if (in.frameObjects > 1 || !in.topLevel) enable({"mnuHierarchyUngroup"}, true);
            }
        } else {
            enable({"mnuExportObject", "mnuExportObjectDirectXFrameHierarchy"}, true);
        }
        enable({"mnuProperties", "mnuIKJoint"}, true);
        check({"mnuIKJoint"}, in.ikJoint != 0);
    }

    // 7. The clipboard.
    if (in.clipboard != 0) enable({"mnuPaste"}, true);

    // 8 to 10. Look, view and camera entries.
    check({"mnuViewPerspective", "mnuViewOrthographic", "mnuCameraLayout", "mnuCameraAnimation"},
          false);
    check(orthographic, false);
    enable({"mnuCameraAnimation", "mnuCameraLayout"}, false);
    if (in.viewOptions) {
        enable({"mnuLookAtScene"}, true);
        if (in.projection == 0) {
            check({"mnuViewPerspective"}, true);
            enable({"mnuCamera", "mnuCameraAnimation", "mnuCameraLayout"}, true);
            check({in.animationCamera ? "mnuCameraAnimation" : "mnuCameraLayout"}, true);
        } else {
            static const char* const byOrientation[] = {
                "mnuViewOrthographicFront", "mnuViewOrthographicRear", "mnuViewOrthographicTop",
                "mnuViewOrthographicBottom", "mnuViewOrthographicRight"};
            const bool known = in.orientation >= 0 && in.orientation <= 4;
            check({known ? byOrientation[in.orientation] : "mnuViewOrthographicLeft"}, true);
            check({"mnuCameraLayout"}, true);
        }
    } else {
        enable({"mnuLookAt", "mnuLookAtScene", "mnuLookWith", "mnuView", "mnuViewPerspective",
                "mnuViewOrthographic", "mnuCamera", "mnuCameraAnimation", "mnuCameraLayout"},
               false);
        enable(orthographic, false);
    }
}

}  // namespace ZintraEditport

// What the options dialog lists on its Operations, Plug-Ins and Scripts
// pages: the tool operations, outside plug-ins and scripts found in the
// program's folders, each with its enabled state.
//
// The enabled state of an item is a setting of its own: app "Zintra",
// section the item's name, key "Operation", "PlugIn" or "Script"; only the
// exact text "Enabled" enables, and a missing value counts as enabled.
//
// Lists are read afresh at every call. Nothing is registered and no outside
// program runs: a library that does not load or does not register its class
// is listed after the others as left out, with its reason and no tick, so
// that the user learns why it is missing; one whose object lacks the
// interface is left out without a message. Scripts are listed by name and
// never opened.
#pragma once

#include <scene/OperationPluginLoader.h>

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace options {

enum class ItemKind { Operation, PlugIn, Script };

// The settings key of a kind: "Operation", "PlugIn", "Script".
const char* SettingKey(ItemKind kind);
bool ReadEnabled(ItemKind kind, const std::string& section);
void StoreEnabled(ItemKind kind, const std::string& section, bool enabled);

// One row of a list.
struct Item {
    std::string Name;     // description, plug-in name or script name
    std::string Author;   // operations and plug-ins
    std::string Type;     // operations: the word of the class
    std::string File;     // the file name, without folder
    std::string Section;  // the settings section
    QImage Picture;       // operations: the button picture
    // operations: the image list key of the picture; "DefaultOperation"
    // when the operation gave none.
    std::string PictureKey;
    bool Enabled = true;
    // Why the file is left out, or "" for an item that is there.
    std::string LeftOut;
};

// The caption of a row left out for `reason`.
std::string LeftOutCaption(const std::string& reason);

// "Detail", "Deform", "Material", "Misc." for classes 3 to 6; "" otherwise.
const char* ClassWord(int32_t operationClass);

// The operations of the host that create layers on an object, grouped by
// class in the order 3, 4, 5, 6 and within a class in the host's order;
// operations of any other class are left out. The files the host left out
// follow.
std::vector<Item> LoadAvailableOperations(const scene::OperationPluginLoader& host);
// The plug-ins of a folder ("<name>.so" registering "ZintraPlugin.<name>"),
// in name order, letters compared without regard to case; then the files
// left out.
std::vector<Item> LoadAvailablePlugIns(const std::string& folder);
// The script files ("*.zs") of a folder, in name order; the name is the file
// name without its last extension ("a.b.zs" is "a.b").
std::vector<Item> LoadAvailableScripts(const std::string& folder);
// The scripts of several folders (the user's and the shipped ones), a name
// once, the first folder's winning.
std::vector<Item> LoadAvailableScripts(const std::vector<std::string>& folders);

// The fill column's width in twips: the grid's width less the frame and,
// when more than 12 rows (the header row included) are shown, less the room
// of the scroll bar, less the other columns' widths.
int32_t FillColumnWidth(int32_t gridWidthTwips, int32_t rows,
                        const std::vector<int32_t>& otherWidthsPixels);

}  // namespace options

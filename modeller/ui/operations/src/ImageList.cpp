/*
 * Stores small pictures under unique string keys, each with a text tag, and draws simple lettered
 * badges for a fixed set of keys. Adding a key twice, or asking for or tagging an unknown one,
 * raises an error. AddBuiltIns goes through the same Add and SetTag but skips keys already
 * present, so pictures added before it win over the drawn ones.
 */
#include "operations/ImageList.h"

#include <com/Error.h>

#include <QColor>
#include <QPainter>

namespace operations {

namespace {

constexpr const char* kSource = "ImageList";

// A 16-pixel icon: a tinted square with up to two letters.
QImage Badge(const QString& letters, QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // With a one-pixel pen the outline reaches one pixel past the given size, so 15 by 15 covers
    // the whole 16-pixel image.
    p.drawRect(0, 0, 15, 15);
    QFont font = p.font();
    // Two letters are set smaller than one so that both fit the width.
    font.setPixelSize(letters.size() > 1 ? 8 : 11);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letters);
    return image;
}

}  // namespace

void ImageList::Add(const std::string& key, const QImage& picture) {
    if (entries_.count(key)) com::Raise(35602, kSource, "Key is not unique in collection");
    // The tag starts empty; SetTag needs the entry to exist, so it comes after this.
    entries_[key] = {picture, ""};
}

const ImageList::Entry& ImageList::Item(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) com::Raise(35601, kSource, "Element not found");
    // Relies on Raise not returning, since the iterator would otherwise be the end one.
    return it->second;
}

void ImageList::SetTag(const std::string& key, const std::string& tag) {
    auto it = entries_.find(key);
    if (it == entries_.end()) com::Raise(35601, kSource, "Element not found");
    it->second.Tag = tag;
}

void ImageList::AddBuiltIns() {
    struct Fixed {
        const char* key;
        const char* tag;
        const char* letters;
    };
    static const Fixed kSources[] = {
        {"Source2", "Lathe Object Builder", "La"},
        {"Source3", "Extrude Object Builder", "Ex"},
        {"Source4", "Surface Object Builder ", "Su"},
        {"Source5", "Text Object Builder", "Tx"},
        {"Source6", "Clipboard", "Cb"},
        {"Source8", "Import", "Im"},
        {"Source9", "Cube Primitive", "Cu"},
        {"Source10", "Cylinder Primitive", "Cy"},
        {"Source11", "Sphere Primitive", "Sp"},
        {"Source12", "Torus Primitive", "To"},
        {"Source13", "Cone Primitive", "Co"},
        {"Source14", "Unknown", "?"},
        {"Source15", "Script/Plugin", "Sc"},
        {"Source16", "Terrain Object Builder", "Te"},
        {"SourceBase", "Base Object", "B"},
        {"SysUnion", "Object Union", "U"},
        {"SysIntersection", "Object Intersection", "I"},
        {"SysSubtraction", "Object Subtraction", "S"},
        {"SysBlend", "Object Blend", "Bl"},
        {"SysBridge", "Object Bridge", "Br"},
        {"SysMerge", "Object Merge", "M"},
        {"SysCompact", "Object Compact", "C"},
        {"SysScript", "Script/Plugin Operation", "Sc"},
        {"SysGroup", "Group Operation", "G"},
        {"SysShift", "Shift Operation", "Sh"},
        {"DefaultOperation", "Operation", "Op"},
    };
    for (const Fixed& f : kSources) {
        // An existing key keeps both its picture and its tag, and Add is not handed a duplicate it
        // would refuse. This also lets the method run more than once.
        if (Exists(f.key)) continue;
        Add(f.key, Badge(f.letters, QColor(200, 220, 255)));
        SetTag(f.key, f.tag);
    }
    static const Fixed kMarks[] = {
        {"SysCheck", "", "\u2713"},  {"SysUnCheck", "", ""},
        {"SysDestructive", "", "D"}, {"SysNonDestructive", "", "N"},
        {"Mesh", "", "O"},           {"Face", "", "F"},
        {"Point", "", "P"},          {"Edges", "", "E"},
    };
    // The marks keep the empty tag that Add gives them.
    for (const Fixed& f : kMarks)
        if (!Exists(f.key)) Add(f.key, Badge(QString::fromUtf8(f.letters), QColor(240, 240, 240)));
}

}  // namespace operations

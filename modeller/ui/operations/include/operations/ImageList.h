// The main window's image list of operation icons: a picture and a Tag text
// under a unique key. The fixed entries name the built-in layer sources and
// the grid's marks; the palette adds one entry per plug-in.
#pragma once

#include <QImage>

#include <map>
#include <optional>
#include <string>

namespace operations {

class ImageList {
public:
    struct Entry {
        QImage Picture;
        std::string Tag;
    };

    // Raises 35602 ("Key is not unique in collection") when the key exists.
    void Add(const std::string& key, const QImage& picture);
    bool Exists(const std::string& key) const { return entries_.count(key) != 0; }
    // Raises 35601 ("Element not found") for a missing key.
    const Entry& Item(const std::string& key) const;
    void SetTag(const std::string& key, const std::string& tag);
    size_t Count() const { return entries_.size(); }

    // The built-in entries with their Tags and pictures of our own.
    void AddBuiltIns();

private:
    std::map<std::string, Entry> entries_;
};

}  // namespace operations

// Writes small AVI files with a chosen index form, for reader tests.
#pragma once

#include <string>
#include <vector>

#include "vireo/sources/testing/TestFiles.h"

namespace sources::test {

// The order matters to the reader tests, where index_name uses the value as a position in its
// table of names.
enum class AviIndex { Idx1Relative, Idx1Absolute, None, OpenDml };

struct AviSpec {
    int width = 8, height = 4;
    std::vector<Bytes> frames;  // stored video frames ("00dc")
    // When it isn't empty it needs an entry for each frame, as build_avi reads it by frame number
    // without a check.
    std::vector<bool> key;      // key-frame flags, default all key
    std::vector<Bytes> audio;   // audio chunks ("01wb"), 16-bit stereo 48 kHz
    AviIndex index = AviIndex::Idx1Relative;
    // As 0 means "use the frame count", a stream length of 0 can be had only by leaving `frames`
    // empty.
    uint32_t length_override = 0;  // video stream length; 0 = frame count
    // Also changes the stream's handler and suggested buffer size, puts 32 zero bytes in place of
    // the bitmap header, and stores the frames as "00db".
    bool iavs = false;             // type-1 DV: one "iavs" stream of whole DV frames
    uint16_t bits = 24;
    uint32_t compression = 0x20424944;  // "DIB "
    Bytes palette;                      // colour table after the bitmap header
    bool top_down = true;               // a negative bitmap height
};

// The size field holds the data size without the pad byte, so a reader has to round up by itself
// to find the next chunk: 11 bytes of data give a size of 11 but take 8 + 11 + 1 = 20 bytes.
inline Bytes chunk(const char* id, const Bytes& data) {
    Bytes b;
    put(b, id);
    le32(b, data.size());
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
    return b;
}

// The four type bytes count as data, so the content starts 12 bytes after the start of the list.
// The position sums further down rely on this.
inline Bytes list(const char* type, const Bytes& content) {
    Bytes data;
    put(data, type);
    data.insert(data.end(), content.begin(), content.end());
    return chunk("LIST", data);
}

inline void le64(Bytes& b, uint64_t v) {
    le32(b, v & 0xffffffff);
    le32(b, v >> 32);
}

inline Bytes build_avi(const AviSpec& s) {
    bool audio = !s.audio.empty();
    // Writes the stream header fields in file order. Rate divided by scale gives the units per
    // second: 25 / 1 for the pictures, 48,000 / 1 for the sound. A sample size of 0 marks chunks
    // of varying size, while 4 is the size of one stereo 16-bit sample frame.
    auto strh = [&](const char* type, const char* handler, uint32_t scale, uint32_t rate,
                    uint32_t length, uint32_t sample_size) {
        Bytes h;
        put(h, type);
        put(h, handler);
        le32(h, 0);
        le32(h, 0);
        le32(h, 0);
        le32(h, scale);
        le32(h, rate);
        le32(h, 0);
        le32(h, length);
        le32(h, s.iavs ? 144000 : 0);
        le32(h, 0xffffffff);
        le32(h, sample_size);
        for (int i = 0; i < 4; ++i) le16(h, 0);
        return chunk("strh", h);
    };
    // Placeholder super indexes are patched once the data positions are known.
    auto super = [&](const char* code, uint32_t entries) {
        Bytes x;
        le16(x, 4);
        x.push_back(0);
        x.push_back(0);  // AVI_INDEX_OF_INDEXES
        le32(x, entries);
        put(x, code);
        le32(x, 0);
        le32(x, 0);
        le32(x, 0);
        for (uint32_t i = 0; i < entries; ++i) {
            le64(x, 0);
            le32(x, 0);
            le32(x, 0);
        }
        return chunk("indx", x);
    };
    bool odml = s.index == AviIndex::OpenDml;

    Bytes bih;
    le32(bih, 40);
    le32(bih, s.width);
    // A negative height means that the top line is stored first; the cast keeps its two's
    // complement bits.
    le32(bih, static_cast<uint32_t>(s.top_down ? -s.height : s.height));
    le16(bih, 1);
    le16(bih, s.bits);
    le32(bih, s.compression);
    // Lines are counted without padding, so the default 8 x 4 picture at 24 bits gives 96. The
    // stored frames are not held to this size.
    le32(bih, s.width * s.height * s.bits / 8);
    le32(bih, 0);
    le32(bih, 0);
    // Four bytes per colour. The table follows the header inside the same "strf" chunk, while the
    // header's own size field stays at 40.
    le32(bih, static_cast<uint32_t>(s.palette.size() / 4));
    le32(bih, 0);
    bih.insert(bih.end(), s.palette.begin(), s.palette.end());

    Bytes vlist = strh(s.iavs ? "iavs" : "vids", s.iavs ? "dvsd" : "DIB ", 1, 25,
                       s.length_override ? s.length_override : s.frames.size(), 0);
    Bytes dv_record(32, 0);
    Bytes f = chunk("strf", s.iavs ? dv_record : bih);
    vlist.insert(vlist.end(), f.begin(), f.end());
    size_t vindx_at = 0, aindx_at = 0;
    if (odml) {
        // Counted from the end of the "strl" type, as the list's header is added only later; the
        // patch step adds it back.
        vindx_at = vlist.size();
        Bytes x = super("00dc", 1);
        vlist.insert(vlist.end(), x.begin(), x.end());
    }
    Bytes hdrl_content;
    Bytes avih(56, 0);
    hdrl_content = chunk("avih", avih);
    size_t vlist_pos_in_hdrl = hdrl_content.size();
    Bytes v = list("strl", vlist);
    hdrl_content.insert(hdrl_content.end(), v.begin(), v.end());
    size_t alist_pos_in_hdrl = hdrl_content.size();
    if (audio) {
        uint32_t total = 0;
        // The length of the sound is in sample frames of 4 bytes, not in chunks.
        for (auto& c : s.audio) total += c.size() / 4;
        Bytes alist = strh("auds", "\0\0\0\0", 1, 48000, total, 4);
        Bytes wf;
        le16(wf, 1);
        le16(wf, 2);
        le32(wf, 48000);
        le32(wf, 192000);
        le16(wf, 4);
        le16(wf, 16);
        le16(wf, 0);
        Bytes af = chunk("strf", wf);
        alist.insert(alist.end(), af.begin(), af.end());
        if (odml) {
            aindx_at = alist.size();
            Bytes x = super("01wb", 1);
            alist.insert(alist.end(), x.begin(), x.end());
        }
        Bytes a = list("strl", alist);
        hdrl_content.insert(hdrl_content.end(), a.begin(), a.end());
    }
    Bytes hdrl = list("hdrl", hdrl_content);
    // File: RIFF(12) + hdrl + movi.
    size_t movi_pos = 12 + hdrl.size();
    // Position of the "movi" type word, from which both the relative "idx1" offsets and the
    // OpenDML offsets are counted.
    size_t movi_type_pos = movi_pos + 8;

    Bytes movi_content;
    struct Entry {
        std::string code;
        uint32_t flags, offset, size;
        uint64_t abs_data;
    };
    std::vector<Entry> entries;
    size_t ai = 0;
    // Each frame is followed by one audio chunk while there are any; the loop after this one
    // writes those left over.
    for (size_t i = 0; i < s.frames.size(); ++i) {
        auto add = [&](const char* code, const Bytes& d, uint32_t flags) {
            // Offset of the chunk's header, so the first chunk is at 4, just after the type word.
            // Adding 8 for the header gives the position of its data. It has to be taken before
            // the chunk is appended.
            uint32_t off = static_cast<uint32_t>(4 + movi_content.size());
            entries.push_back(
                {code, flags, off, static_cast<uint32_t>(d.size()), movi_type_pos + off + 8});
            Bytes c = chunk(code, d);
            movi_content.insert(movi_content.end(), c.begin(), c.end());
        };
        bool key = s.key.empty() || s.key[i];
        add(s.iavs ? "00db" : "00dc", s.frames[i], key ? 0x10 : 0);
        if (ai < s.audio.size()) add("01wb", s.audio[ai++], 0x10);
    }
    while (ai < s.audio.size()) {
        uint32_t off = static_cast<uint32_t>(4 + movi_content.size());
        entries.push_back({"01wb", 0x10, off, static_cast<uint32_t>(s.audio[ai].size()),
                           movi_type_pos + off + 8});
        Bytes c = chunk("01wb", s.audio[ai++]);
        movi_content.insert(movi_content.end(), c.begin(), c.end());
    }
    // OpenDML standard indexes ("ix00", "ix01") at the end of movi.
    std::vector<std::pair<uint64_t, uint32_t>> ix_pos;  // position and size of each
    if (odml) {
        for (const char* code : {s.iavs ? "00db" : "00dc", "01wb"}) {
            if (code[1] == '1' && !audio) continue;
            Bytes x;
            // Pointers into `entries` stay valid because nothing is added to it any more; the
            // index chunks themselves aren't listed.
            std::vector<const Entry*> mine;
            for (auto& e : entries)
                if (e.code == code) mine.push_back(&e);
            le16(x, 2);
            x.push_back(0);
            x.push_back(1);  // AVI_INDEX_OF_CHUNKS
            le32(x, mine.size());
            put(x, code);
            le64(x, movi_type_pos);  // base
            le32(x, 0);
            for (auto* e : mine) {
                // Points at the data and not at the chunk header, so the first chunk has 12 here
                // where "idx1" has 4.
                le32(x, static_cast<uint32_t>(e->abs_data - movi_type_pos));
                // The top bit marks a frame that is not a key frame: 11 bytes without the key flag
                // become 0x8000000B.
                le32(x, e->size | ((e->flags & 0x10) ? 0 : 0x80000000u));
            }
            std::string name = code[1] == '0' ? "ix00" : "ix01";
            ix_pos.push_back(
                {movi_type_pos + 4 + movi_content.size() - 4 + 4, static_cast<uint32_t>(x.size())});
            // Must be taken before the chunk is appended, while the content still ends where this
            // header will start.
            ix_pos.back().first = movi_type_pos + movi_content.size() + 4;  // header position
            Bytes c = chunk(name.c_str(), x);
            movi_content.insert(movi_content.end(), c.begin(), c.end());
        }
    }
    Bytes movi = list("movi", movi_content);

    Bytes body;
    put(body, "AVI ");
    body.insert(body.end(), hdrl.begin(), hdrl.end());
    body.insert(body.end(), movi.begin(), movi.end());
    if (s.index == AviIndex::Idx1Relative || s.index == AviIndex::Idx1Absolute) {
        Bytes idx;
        for (auto& e : entries) {
            put(idx, e.code);
            le32(idx, e.flags);
            // The absolute form gives the file position of the chunk header, hence the 8 taken off
            // the data position.
            le32(idx, s.index == AviIndex::Idx1Absolute ? static_cast<uint32_t>(e.abs_data - 8)
                                                        : e.offset);
            le32(idx, e.size);
        }
        Bytes c = chunk("idx1", idx);
        body.insert(body.end(), c.begin(), c.end());
    }
    Bytes file;
    put(file, "RIFF");
    // Counts from the "AVI " word on, so the file is 8 bytes longer than this value.
    le32(file, body.size());
    file.insert(file.end(), body.begin(), body.end());

    if (odml) {
        // Patch the super index entries: offset of the ix chunk, its size, duration.
        auto patch = [&](size_t list_pos_in_hdrl, size_t indx_at, size_t which, uint32_t duration) {
            size_t strl_data =
                12 + 12 + list_pos_in_hdrl + 12;  // RIFF hdr + LIST hdrl hdr + strl LIST hdr
            // Skips the chunk header and the 24 bytes before the first entry. With the default
            // format the video entry is at 12 + 12 + 64 + 12 + 112 + 8 + 24 = 244. A change in the
            // size of an earlier header chunk is followed through the recorded positions, but a
            // change to the super index layout must be made here too.
            size_t entry = strl_data + indx_at + 8 + 24;
            uint64_t off = ix_pos[which].first;
            for (int i = 0; i < 8; ++i) file[entry + i] = (off >> (8 * i)) & 0xff;
            uint32_t size = ix_pos[which].second;
            for (int i = 0; i < 4; ++i) file[entry + 8 + i] = (size >> (8 * i)) & 0xff;
            for (int i = 0; i < 4; ++i) file[entry + 12 + i] = (duration >> (8 * i)) & 0xff;
        };
        patch(vlist_pos_in_hdrl, vindx_at, 0, static_cast<uint32_t>(s.frames.size()));
        if (audio) {
            uint32_t total = 0;
            for (auto& c : s.audio) total += c.size() / 4;
            patch(alist_pos_in_hdrl, aindx_at, 1, total);
        }
    }
    return file;
}

}  // namespace sources::test

#include "vireo/sources/AnalysisSource.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstring>

namespace sources {

namespace {

constexpr size_t kTextBytes = 255;
constexpr size_t kDigestDigits = 16;
constexpr char kFramesWord[] = " frames: ";

// The file name a clip is shown by; moving the clips' folder keeps it.
std::string file_name(const clip& c) {
    const size_t slash = c.video_path.find_last_of('/');
    return slash == std::string::npos ? c.video_path : c.video_path.substr(slash + 1);
}

void add_word(QCryptographicHash& h, int64_t value) {
    const std::string text = std::to_string(value) + ';';
    h.addData(QByteArrayView(text.data(), qsizetype(text.size())));
}

// Cut at a whole UTF-8 character.
std::string cut(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

}  // namespace

std::string analysis_source_text(const job& j) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    const job_settings& s = j.settings;
    add_word(h, j.total_frames);
    add_word(h, s.start_timecode);
    add_word(h, s.frame_rate);
    add_word(h, (s.flags & flag::kDropFrame) != 0);
    std::string names;
    for (const clip* c = j.first_clip; c != nullptr; c = c->next) {
        const std::string name = file_name(*c);
        h.addData(QByteArrayView(name.data(), qsizetype(name.size() + 1)));
        add_word(h, c->stream_index);
        add_word(h, c->in_point);
        add_word(h, c->out_point);
        names += (names.empty() ? "" : ", ") + name;
    }
    const std::string digest = h.result().toHex().left(qsizetype(kDigestDigits)).toStdString();
    const std::string head = std::to_string(j.total_frames) + kFramesWord;
    const std::string tail = " #" + digest;
    const size_t room = kTextBytes - head.size() - tail.size();
    if (names.size() > room) names = cut(names, room - 3) + "...";
    return head + names + tail;
}

analysis_source read_analysis_source(const std::string& text) {
    analysis_source a;
    const size_t words = text.find(kFramesWord);
    const size_t hash = text.rfind(" #");
    if (words == std::string::npos || words == 0 || hash == std::string::npos || hash < words ||
        text.size() != hash + 2 + kDigestDigits)
        return a;
    int64_t frames = 0;
    for (size_t i = 0; i < words; ++i) {
        if (text[i] < '0' || text[i] > '9' || i > 9) return a;
        frames = frames * 10 + (text[i] - '0');
    }
    const std::string digest = text.substr(hash + 2);
    if (digest.find_first_not_of("0123456789abcdef") != std::string::npos) return a;
    a.recorded = true;
    a.frames = int32_t(frames);
    a.names =
        text.substr(words + std::strlen(kFramesWord), hash - words - std::strlen(kFramesWord));
    a.digest = digest;
    return a;
}

}  // namespace sources

// A small reader of RIB text that finds what would make a renderer refuse
// a file or do something else than the writer meant: requests it does not
// know, strings left open, brackets or Begin/End blocks out of balance,
// polygons whose lists are not those of a triangle, light handles used
// twice. Comments and blank lines pass.
#pragma once

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace formats::testing {

// A String's text comes without its quotes and with the escaping backslashes dropped; a Number's
// text stays as written.
struct RibToken {
    enum Kind { Word, String, Number, Open, Close } kind;
    std::string text;
};

// The problems found; none for a sound file.
inline std::vector<std::string> CheckRib(const std::string& text) {
    // Works in two passes, first cutting the text into tokens and then walking the requests.
    // Problems are collected instead of stopping at the first, so one run shows them all.
    std::vector<std::string> problems;
    std::vector<RibToken> tokens;
    // The loop header does not advance i, so every branch has to, or the loop would never end.
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"') {
            std::string s;
            bool closed = false;
            for (++i; i < text.size(); ++i) {
                // Takes the next character as it is, so an escaped quote does not close the
                // string; of \012 the digits 012 remain. The length test keeps a final backslash
                // from reading past the end.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    s += text[++i];
                } else if (text[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else if (text[i] == '\n' || text[i] == '\r') {
                    // The line end is not consumed, so reading goes on with the next line and one
                    // open string does not swallow the rest of the file.
                    break;
                } else {
                    s += text[i];
                }
            }
            if (!closed) problems.push_back("string left open: " + s);
            tokens.push_back({RibToken::String, s});
        } else if (c == '[' || c == ']') {
            tokens.push_back({c == '[' ? RibToken::Open : RibToken::Close, std::string(1, c)});
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
            tokens.push_back({RibToken::Word, text.substr(i, j - i)});
            i = j;
        } else {
            // Letters were handled above, so an e or E counts only inside a number. In "1x" this
            // takes the 1, and the x becomes a word of its own, reported as an unknown request.
            size_t j = i;
            while (j < text.size() &&
                   std::string("+-.0123456789eE").find(text[j]) != std::string::npos)
                ++j;
            if (j == i) {
                problems.push_back(std::string("stray character: ") + c);
                ++i;
                continue;
            }
            const std::string number = text.substr(i, j - i);
            // stod throws on a text such as "-" and on values out of range. For "1-2" it stops
            // after the 1, which the used count reveals.
            try {
                size_t used = 0;
                (void)std::stod(number, &used);
                if (used != number.size()) problems.push_back("bad number: " + number);
            } catch (...) {
                problems.push_back("bad number: " + number);
            }
            // A bad number still becomes a token, so the polygon counts below stay true.
            tokens.push_back({RibToken::Number, number});
            i = j;
        }
    }
    // Only the requests accepted here, not all of RIB. If the exporter starts writing another one,
    // it must be added or the export tests fail.
    static const std::set<std::string> known = {
        "version",      "FrameBegin", "FrameEnd",     "WorldBegin", "WorldEnd",   "AttributeBegin",
        "AttributeEnd", "Display",    "PixelSamples", "CropWindow", "Hider",      "Projection",
        "Option",       "Clipping",   "DepthOfField", "Sides",      "Atmosphere", "LightSource",
        "Attribute",    "Color",      "Translate",    "Opacity",    "Surface",    "Polygon"};
    static const std::map<std::string, std::string> closing = {
        {"FrameBegin", "FrameEnd"}, {"WorldBegin", "WorldEnd"}, {"AttributeBegin", "AttributeEnd"}};
    // The End words still awaited, innermost last.
    std::vector<std::string> open;
    std::set<std::string> handles;
    int depth = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const RibToken& k = tokens[t];
        if (k.kind == RibToken::Open) {
            if (++depth > 1) problems.push_back("nested bracket");
            continue;
        }
        if (k.kind == RibToken::Close) {
            if (--depth < 0) problems.push_back("bracket closed twice");
            continue;
        }
        if (k.kind != RibToken::Word) continue;
        if (depth != 0) problems.push_back("request inside brackets: " + k.text);
        if (!known.count(k.text)) {
            problems.push_back("unknown request: " + k.text);
            continue;
        }
        if (closing.count(k.text)) open.push_back(closing.at(k.text));
        // An End that does not match leaves the stack alone. FrameBegin, WorldBegin, FrameEnd,
        // WorldEnd therefore gives "unbalanced FrameEnd" and, at the end, "missing FrameEnd".
        if (k.text.size() > 3 && k.text.compare(k.text.size() - 3, 3, "End") == 0) {
            if (open.empty() || open.back() != k.text)
                problems.push_back("unbalanced " + k.text);
            else
                open.pop_back();
        }
        if (k.text == "LightSource") {
            // The light's type is the next token and its handle the one after. Handles are
            // compared as text.
            if (t + 2 >= tokens.size() || tokens[t + 2].kind != RibToken::Number)
                problems.push_back("light without handle");
            else if (!handles.insert(tokens[t + 2].text).second)
                problems.push_back("light handle twice: " + tokens[t + 2].text);
        }
        if (k.text == "Polygon") {
            // Each "name" [ numbers ] list until the next request.
            std::map<std::string, size_t> lists;
            // Looks ahead with its own index, so the main loop still walks these brackets and
            // checks their balance.
            size_t u = t + 1;
            while (u + 1 < tokens.size() && tokens[u].kind == RibToken::String &&
                   tokens[u + 1].kind == RibToken::Open) {
                const std::string name = tokens[u].text;
                size_t count = 0;
                for (u += 2; u < tokens.size() && tokens[u].kind == RibToken::Number; ++u) ++count;
                lists[name] = count;
                if (u < tokens.size() && tokens[u].kind == RibToken::Close) ++u;
            }
            // A triangle has three corners of three coordinates, so 9 numbers. A missing list is
            // created with 0 here and reported as such.
            if (lists["P"] != 9) problems.push_back("polygon P of " + std::to_string(lists["P"]));
            if (lists["N"] != 9) problems.push_back("polygon N of " + std::to_string(lists["N"]));
            // The st list may be absent, hence count before the lookup; if present it needs two
            // values for each corner.
            if (lists.count("st") && lists["st"] != 6)
                problems.push_back("polygon st of " + std::to_string(lists["st"]));
        }
    }
    if (depth != 0) problems.push_back("bracket left open");
    for (const auto& end : open) problems.push_back("missing " + end);
    return problems;
}

}  // namespace formats::testing

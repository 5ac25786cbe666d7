// Build-time tool: extracts the 8x8 and 8x14 glyphs of code page 437 from two PSF console fonts
// (gzip-compressed, PSF1 or PSF2, with a Unicode table) and writes them as a C++ include.
//   rf_fontgen <8-line font.psf.gz> <14-line font.psf.gz> <out.inc>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Code page 437 in Unicode, one code point per character 0x00-0xFF. Character 0 has no picture of
// its own on the period display (an empty cell); a font without U+0000 gives it the blank of U+0020.
const char32_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Font {
    int height = 0;
    int bytesPerGlyph = 0;
    std::vector<uint8_t> glyphs;         // all glyph bitmaps
    std::map<char32_t, size_t> glyphOf;  // single code point -> glyph index
};

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "rf_fontgen: %s\n", message.c_str());
    std::exit(1);
}

std::vector<uint8_t> readGzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) die(path + ": cannot be opened");
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    for (;;) {
        int n = gzread(f, buf, sizeof buf);
        if (n < 0) {
            int err = 0;
            std::string why = gzerror(f, &err);
            gzclose(f);
            die(path + ": cannot be decompressed: " + why);
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    gzclose(f);
    return data;
}

// Decodes one UTF-8 sequence at data[pos]; advances pos.
char32_t decodeUtf8(const std::vector<uint8_t>& d, size_t& pos, const std::string& path) {
    uint8_t b = d[pos++];
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) die(path + ": bad UTF-8 in the Unicode table");
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int i = 0; i < extra; ++i) {
        if (pos >= d.size() || (d[pos] & 0xC0) != 0x80) die(path + ": bad UTF-8 in the Unicode table");
        cp = (cp << 6) | (d[pos++] & 0x3F);
    }
    return cp;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t(d[at + 3]) << 24);
}

Font loadFont(const std::string& path) {
    std::vector<uint8_t> d = readGzip(path);
    Font font;
    size_t count = 0, start = 0, table = 0;
    bool psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1
        uint8_t mode = d[2];
        font.height = d[3];
        font.bytesPerGlyph = font.height;
        count = (mode & 0x01) ? 512 : 256;
        if (!(mode & 0x02)) die(path + ": has no Unicode table");
        start = 4;
    } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {  // PSF2
        psf2 = true;
        uint32_t headerSize = le32(d, 8), flags = le32(d, 12);
        count = le32(d, 16);
        font.bytesPerGlyph = static_cast<int>(le32(d, 20));
        font.height = static_cast<int>(le32(d, 24));
        uint32_t width = le32(d, 28);
        if (width != 8) die(path + ": glyphs are " + std::to_string(width) + " pixels wide, not 8");
        if (!(flags & 1)) die(path + ": has no Unicode table");
        start = headerSize;
    } else {
        die(path + ": not a PSF font");
    }
    if (font.bytesPerGlyph != font.height) die(path + ": unexpected glyph size");
    table = start + count * font.bytesPerGlyph;
    if (d.size() < table) die(path + ": truncated");
    font.glyphs.assign(d.begin() + start, d.begin() + table);

    size_t pos = table;
    for (size_t g = 0; g < count; ++g) {
        bool inSequence = false;  // code points after the sequence marker combine; skip them
        for (;;) {
            if (pos >= d.size()) die(path + ": Unicode table truncated");
            char32_t cp;
            if (psf2) {
                if (d[pos] == 0xFF) {
                    ++pos;
                    break;
                }
                if (d[pos] == 0xFE) {
                    ++pos;
                    inSequence = true;
                    continue;
                }
                cp = decodeUtf8(d, pos, path);
            } else {
                if (pos + 1 >= d.size()) die(path + ": Unicode table truncated");
                cp = d[pos] | (d[pos + 1] << 8);
                pos += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) {
                    inSequence = true;
                    continue;
                }
            }
            if (!inSequence) font.glyphOf.emplace(cp, g);
        }
    }
    return font;
}

// Shapes close to a character, for fonts that lack its own code point.
char32_t standIn(char32_t cp) {
    switch (cp) {
        case 0x0000: return 0x0020;  // empty cell
        case 0x25BA: return 0x25B6;  // black right-pointing pointer -> triangle
        case 0x25C4: return 0x25C0;  // black left-pointing pointer -> triangle
        default: return 0;
    }
}

bool isBlank(const Font& font, size_t g) {
    for (int r = 0; r < font.height; ++r)
        if (font.glyphs[g * font.bytesPerGlyph + r]) return false;
    return true;
}

// The font's glyph of `cp`, or nothing when the font has none of its own: a visible glyph that the
// font's table also gives to another code page 437 character is a stand-in (console fonts map the
// double box lines onto the single ones), and a later font may have the real one.
std::optional<size_t> ownGlyph(const Font& font, char32_t cp) {
    auto it = font.glyphOf.find(cp);
    if (it == font.glyphOf.end()) return std::nullopt;
    // A blank glyph is the character's own only for the blank characters; else the font lacks it.
    if (isBlank(font, it->second)) {
        if (cp == 0x0020 || cp == 0x00A0 || cp == 0x0000) return it->second;
        return std::nullopt;
    }
    for (char32_t other : kCp437)
        if (other != cp) {
            auto o = font.glyphOf.find(other);
            if (o != font.glyphOf.end() && o->second == it->second) return std::nullopt;
        }
    return it->second;
}

struct Source {
    const Font* font = nullptr;
    size_t glyph = 0;
};

// Looks for the character in the fonts in order: its own glyph first, then a stand-in shape, then
// whatever glyph the first font's table gives it.
std::optional<Source> find(const std::vector<Font>& fonts, char32_t cp) {
    for (char32_t want : {cp, standIn(cp)}) {
        if (want == 0 && cp != 0) break;
        for (const Font& f : fonts)
            if (auto g = ownGlyph(f, want)) return Source{&f, *g};
    }
    for (const Font& f : fonts) {
        auto it = f.glyphOf.find(cp);
        if (it != f.glyphOf.end()) return Source{&f, it->second};
    }
    return std::nullopt;
}

std::vector<uint8_t> bitmap(const Source& s) {
    const uint8_t* g = &s.font->glyphs[s.glyph * s.font->bytesPerGlyph];
    return {g, g + s.font->height};
}

// An 8-line glyph made from a 14-line one. The 14-line cell has its capitals on lines 3-11 and its
// descenders on 12-13; the 8-line cell has them on 0-6 and 7. The capital band loses the two lines
// whose removal costs the fewest pixels (a line repeating its neighbour costs none), the
// descender lines merge, and lines above the band merge into its first line.
std::vector<uint8_t> reduceTo8(const std::vector<uint8_t>& tall) {
    std::vector<uint8_t> band(tall.begin() + 3, tall.begin() + 12);
    band[0] |= tall[0] | tall[1] | tall[2];
    while (band.size() > 7) {
        size_t best = 0;
        int bestCost = 1 << 30;
        for (size_t i = 0; i < band.size(); ++i) {
            int cost = 1 << 30;
            for (size_t j : {i - 1, i + 1})
                if (j < band.size()) cost = std::min(cost, __builtin_popcount(band[i] & ~band[j] & 0xFF));
            if (cost < bestCost) bestCost = cost, best = i;
        }
        band.erase(band.begin() + static_cast<long>(best));
    }
    band.push_back(tall[12] | tall[13]);
    return band;
}

// Characters whose 8-line glyphs in the console fonts show other shapes (the Greek letters and
// signs there are out of order: "Γ" shows a box corner, "π" three bars); they are made from the
// 14-line glyphs, whose shapes are right.
bool misplacedIn8LineFonts(int ch) {
    static constexpr int kList[] = {0xE0, 0xE2, 0xE3, 0xE4, 0xE5, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xED, 0xEE};
    for (int c : kList)
        if (c == ch) return true;
    return false;
}

std::string describe(int ch) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "code page 437 character 0x%02X (U+%04X)", ch, static_cast<unsigned>(kCp437[ch]));
    return msg;
}

void writeArray(std::ofstream& out, const char* name, const std::vector<uint8_t>& bytes, int height) {
    out << "inline constexpr uint8_t " << name << "[256][" << height << "] = {\n";
    for (int ch = 0; ch < 256; ++ch) {
        out << "    {";
        for (int row = 0; row < height; ++row) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", bytes[ch * height + row]);
            out << hex << (row + 1 < height ? "," : "");
        }
        char comment[16];
        std::snprintf(comment, sizeof comment, "},  // %02X\n", ch);
        out << comment;
    }
    out << "};\n";
}

std::vector<Font> loadFonts(const std::vector<std::string>& paths, int height) {
    std::vector<Font> fonts;
    for (const std::string& p : paths) {
        fonts.push_back(loadFont(p));
        if (fonts.back().height != height)
            die(p + ": glyphs are " + std::to_string(fonts.back().height) + " lines high, not " +
                std::to_string(height));
    }
    return fonts;
}

}  // namespace

// rf_fontgen <8-line font> <14-line font> <out.inc> [--fallback8 <font>]... [--fallback14 <font>]...
int main(int argc, char** argv) {
    if (argc < 4)
        die("usage: rf_fontgen <8-line font.psf.gz> <14-line font.psf.gz> <out.inc> "
            "[--fallback8 <font>]... [--fallback14 <font>]...");
    std::vector<std::string> paths8{argv[1]}, paths14{argv[2]};
    for (int i = 4; i < argc; i += 2) {
        std::string opt = argv[i];
        if (i + 1 >= argc || (opt != "--fallback8" && opt != "--fallback14")) die("bad option " + opt);
        (opt == "--fallback8" ? paths8 : paths14).push_back(argv[i + 1]);
    }
    std::vector<Font> fonts8 = loadFonts(paths8, 8), fonts14 = loadFonts(paths14, 14);
    std::vector<uint8_t> g8, g14;
    std::vector<std::string> notes;
    for (int ch = 0; ch < 256; ++ch) {
        auto s14 = find(fonts14, kCp437[ch]);
        if (!s14) die("no 14-line font has a glyph for " + describe(ch));
        std::vector<uint8_t> tall = bitmap(*s14);
        auto s8 = find(fonts8, kCp437[ch]);
        bool own8 = s8 && ownGlyph(*s8->font, kCp437[ch]);
        bool own14 = ownGlyph(*s14->font, kCp437[ch]).has_value();
        const bool use8 = s8 && (own8 || !own14) && !misplacedIn8LineFonts(ch);
        std::vector<uint8_t> small = use8 ? bitmap(*s8) : reduceTo8(tall);
        if (!use8) notes.push_back("8-line glyph of " + describe(ch) + " made from the 14-line one");
        g8.insert(g8.end(), small.begin(), small.end());
        g14.insert(g14.end(), tall.begin(), tall.end());
    }
    std::string tmp = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) die(tmp + ": cannot be written");
        out << "// Generated by rf_fontgen from " << argv[1] << " and " << argv[2] << ". Do not edit.\n";
        for (const std::string& n : notes) out << "// " << n << "\n";
        out << "#include <cstdint>\n";
        writeArray(out, "kGlyphs8", g8, 8);
        writeArray(out, "kGlyphs14", g14, 14);
        out.flush();
        if (!out) die(tmp + ": cannot be written");
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) die(std::string(argv[3]) + ": cannot be written");
    return 0;
}

/*
 * Escapes and shortens text in one pass; the limit counts input bytes, so 24 control bytes become
 * 96 characters.
 */
#include "services/quoted_text.h"

#include <cstdio>

namespace svc {

std::string quotedInput(std::string_view text, size_t longest) {
    std::string out;
    for (size_t k = 0; k < text.size() && k < longest; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        // A backslash is escaped too, so that one in the result always starts an escaped byte.
        if (c >= 0x20 && c <= 0x7E && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    if (text.size() > longest) out += "...";
    return out;
}

}  // namespace svc

// How deep TinyXML's recursive parser would nest into a text, found in one flat pass over it.
// The scan follows TinyXML 2.6's tokenizer rule for rule (where a node ends, which bytes a
// character or an entity spans, when the document turns UTF-8), because a rule it got wrong could
// hide a closing or opening tag and let a deep file through to the recursion it exists to prevent.
#include "mesh/XmlNestingDepth.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// TinyXML's white space: isspace plus CR and LF.
bool isWhite(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\n' || c == '\r';
}
// TinyXML takes every byte from 127 up as a letter, whatever the encoding.
bool isAlpha(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 127 ? std::isalpha(byte) != 0 : true;
}
bool isAlphaNum(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 127 ? std::isalnum(byte) != 0 : true;
}
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool startsWith(const char* p, const char* tag)
{
    return std::strncmp(p, tag, std::strlen(tag)) == 0;
}
bool startsWithNoCase(const char* p, const char* tag)
{
    for (; *tag != '\0'; ++p, ++tag) {
        if (std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*tag)))
            return false;
    }
    return true;
}
// Bytes TinyXML steps over for one character in UTF-8 mode, by the first byte (0xC0, 0xC1 and
// 0xF5 up count as one); it steps over them even when they hold a '<' or a quote.
int utf8Length(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0xC2 || byte > 0xF4)
        return 1;
    return byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// One pass in TinyXML's current encoding; every reader returns nullptr where TinyXML stops.
struct Scanner {
    bool utf8 = false;  // a byte-order mark or the first declaration made the document UTF-8

    // Skips white space and, in UTF-8, the byte-order marks TinyXML passes over as white space.
    const char* skipWhite(const char* p) const
    {
        while (*p != '\0') {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            if (utf8 && u[0] == 0xEF &&
                ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                p += 3;
                continue;
            }
            if (!isWhite(*p))
                break;
            ++p;
        }
        return p;
    }

    // A name: a letter or '_', then letters, digits, '_', '-', '.', ':'.
    static const char* readName(const char* p)
    {
        if (!isAlpha(*p) && *p != '_')
            return nullptr;
        while (isAlphaNum(*p) || *p == '_' || *p == '-' || *p == '.' || *p == ':')
            ++p;
        return p;
    }

    // An entity at '&': "&#x" hex digits back to the nearest 'x' before ';', "&#" digits back to
    // the nearest '#', one of the five named ones, or a plain '&'. Its character goes to value.
    static const char* readEntity(const char* p, std::string* value)
    {
        if (p[1] == '#' && p[2] != '\0') {
            const bool hex = p[2] == 'x';
            if (hex && p[3] == '\0')
                return nullptr;
            const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
            if (semicolon == nullptr)
                return nullptr;
            unsigned long code = 0;
            unsigned factor = 1;
            for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q, factor *= hex ? 16 : 10) {
                if (hex ? !isHexDigit(*q) : !std::isdigit(static_cast<unsigned char>(*q)))
                    return nullptr;
                const unsigned digit = *q <= '9' ? *q - '0' : (std::tolower(*q) - 'a' + 10);
                code += factor * digit;
            }
            if (value != nullptr)
                value->push_back(static_cast<char>(code));
            return semicolon + 1;
        }
        static const struct {
            const char* text;
            char character;
        } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& entity : named) {
            if (startsWith(p, entity.text)) {
                if (value != nullptr)
                    value->push_back(entity.character);
                return p + std::strlen(entity.text);
            }
        }
        if (value != nullptr)
            value->push_back('&');
        return p + 1;
    }

    // Text up to the end character, one character (or entity) at a time; returns the position
    // after the end character, or nullptr when nothing follows it, as TinyXML does.
    const char* readText(const char* p, char end, std::string* value) const
    {
        while (p != nullptr && *p != '\0' && *p != end) {
            const int length = utf8 ? utf8Length(*p) : 1;
            if (length > 1) {
                p += length;  // the padding of zero bytes after the text keeps this inside it
            } else if (*p == '&') {
                p = readEntity(p, value);
            } else {
                if (value != nullptr)
                    value->push_back(*p);
                ++p;
            }
        }
        if (p == nullptr || *p == '\0')
            return nullptr;
        ++p;
        return *p != '\0' ? p : nullptr;
    }

    // name = value, the value quoted (read as text) or running to white space, '/' or '>'.
    const char* readAttribute(const char* p, std::string* value) const
    {
        p = readName(skipWhite(p));
        if (p == nullptr || *p == '\0')
            return nullptr;
        p = skipWhite(p);
        if (*p != '=')
            return nullptr;
        p = skipWhite(p + 1);
        if (*p == '\0')
            return nullptr;
        if (*p == '"' || *p == '\'')
            return readText(p + 1, *p, value);
        for (; *p != '\0' && !isWhite(*p) && *p != '/' && *p != '>'; ++p) {
            if (*p == '"' || *p == '\'')
                return nullptr;
            if (value != nullptr)
                value->push_back(*p);
        }
        return p;
    }

    // "<?xml" up to the first '>' outside the values of version, encoding and standalone (any
    // attribute name starting so); the last encoding value read goes to encoding.
    const char* readDeclaration(const char* p, std::string& encoding) const
    {
        p += 5;
        while (p != nullptr && *p != '\0') {
            if (*p == '>')
                return p + 1;
            p = skipWhite(p);
            const bool isEncoding = startsWithNoCase(p, "encoding");
            if (isEncoding || startsWithNoCase(p, "version") || startsWithNoCase(p, "standalone")) {
                std::string value;
                p = readAttribute(p, &value);
                if (isEncoding)
                    encoding = value;
            } else {
                while (*p != '\0' && *p != '>' && !isWhite(*p))
                    ++p;
            }
        }
        return nullptr;
    }

    // A start tag after '<': its name and attributes up to ">" (opens is then true) or "/>".
    const char* readStartTag(const char* p, bool& opens) const
    {
        p = readName(skipWhite(p + 1));
        if (p == nullptr || *p == '\0')
            return nullptr;
        for (;;) {
            p = skipWhite(p);
            if (*p == '\0')
                return nullptr;
            if (*p == '/') {
                opens = false;
                return p[1] == '>' ? p + 2 : nullptr;
            }
            if (*p == '>') {
                opens = true;
                return p + 1;
            }
            p = readAttribute(p, nullptr);
            if (p == nullptr || *p == '\0')
                return nullptr;
        }
    }
};

}  // namespace

int xmlNestingDepth(const char* text, int limit)
{
    Scanner scanner;
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    scanner.utf8 = u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF;
    bool encodingKnown = scanner.utf8;

    int depth = 0;
    int deepest = 0;
    const char* p = scanner.skipWhite(text);
    while (p != nullptr && *p != '\0' && deepest <= limit) {
        if (*p != '<') {
            if (depth == 0)
                break;  // TinyXML ends the document at text outside every element
            p = scanner.readText(p, '<', nullptr);
            if (p != nullptr)
                --p;  // the '<' starts the next node
        } else if (depth > 0 && p[1] == '/') {
            // Either the end tag of the innermost open element, or TinyXML stops here.
            p = std::strchr(p, '>');
            if (p != nullptr) {
                ++p;
                --depth;
            }
        } else if (startsWithNoCase(p, "<?xml")) {
            std::string encoding;
            p = scanner.readDeclaration(p, encoding);
            if (depth == 0 && !encodingKnown) {
                const char* name = encoding.c_str();  // TinyXML reads it as a C string
                scanner.utf8 = *name == '\0' || startsWithNoCase(name, "UTF-8") || startsWithNoCase(name, "UTF8");
                encodingKnown = true;
            }
        } else if (startsWith(p, "<!--")) {
            p = std::strstr(p + 4, "-->");
            if (p != nullptr)
                p += 3;
        } else if (startsWith(p, "<![CDATA[")) {
            p = std::strstr(p + 9, "]]>");
            if (p != nullptr)
                p += 3;
        } else if (isAlpha(p[1]) || p[1] == '_') {
            // Every element is parsed one call further in, an empty or a broken one too.
            deepest = std::max(deepest, depth + 1);
            bool opens = false;
            p = scanner.readStartTag(p, opens);
            if (p != nullptr && opens)
                ++depth;
        } else {
            // "<!" and anything else: a node TinyXML keeps unread up to the first '>'.
            p = std::strchr(p + 1, '>');
            if (p != nullptr)
                ++p;
        }
        if (p != nullptr)
            p = scanner.skipWhite(p);
    }
    return std::min(deepest, limit + 1);
}

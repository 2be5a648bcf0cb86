#include "serializer/createSafeXMLReader.h"
#include <string>
#include <vector>
#include <IFileSystem.h>
#include <IReadFile.h>

namespace vostrel
{
    namespace serializer
    {
        namespace
        {
            typedef irr::u32 char32;

            // The text the engine reader would parse: one 32-bit unit per character, decoded by
            // the byte order mark as the engine does (units of UTF-16 and UTF-32 taken as they
            // are, 8-bit text byte by byte, widened with its sign).
            std::vector<char32> decodeLikeTheEngine(const std::vector<unsigned char>& b)
            {
                std::vector<char32> t;
                const size_t n = b.size();
                if (n >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
                {
                    for (size_t i = 4; i + 3 < n; i += 4)
                        t.push_back((char32(b[i]) << 24) | (char32(b[i + 1]) << 16) | (char32(b[i + 2]) << 8) | b[i + 3]);
                }
                else if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
                {
                    for (size_t i = 4; i + 3 < n; i += 4)
                        t.push_back(b[i] | (char32(b[i + 1]) << 8) | (char32(b[i + 2]) << 16) | (char32(b[i + 3]) << 24));
                }
                else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
                {
                    for (size_t i = 2; i + 1 < n; i += 2)
                        t.push_back((char32(b[i]) << 8) | b[i + 1]);
                }
                else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
                {
                    for (size_t i = 2; i + 1 < n; i += 2)
                        t.push_back(b[i] | (char32(b[i + 1]) << 8));
                }
                else
                {
                    const size_t skip = (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ? 3 : 0;
                    // The engine widens each char with its sign.
                    for (size_t i = skip; i < n; ++i)
                        t.push_back(static_cast<char32>(static_cast<irr::s32>(static_cast<irr::s8>(b[i]))));
                }
                // The engine ends the text at its first zero character.
                for (size_t i = 0; i < t.size(); ++i)
                    if (t[i] == 0)
                    {
                        t.resize(i);
                        break;
                    }
                return t;
            }

            bool isWhite(char32 c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

            // Walks the text node by node the way the engine parser does and returns the length
            // of the longest prefix made of nodes that the parser reads without passing the
            // end: the start of the first node that it would not.
            size_t safeLength(const std::vector<char32>& t)
            {
                const size_t n = t.size();
                auto at = [&](size_t i) -> char32 { return i < n ? t[i] : 0; };
                size_t p = 0;
                while (p < n)
                {
                    const size_t nodeStart = p;
                    while (p < n && at(p) != '<')
                        ++p;
                    if (p >= n)
                        return n; // only text is left: the parser stops at the end
                    bool allWhite = true;
                    for (size_t i = nodeStart; i < p; ++i)
                        allWhite = allWhite && isWhite(t[i]);
                    if (!allWhite)
                        continue; // a text node; the next node starts at this '<'
                    ++p; // past '<'
                    const char32 kind = at(p);
                    if (kind == '/' || kind == '?')
                    {
                        // Closing tag or definition: everything up to '>'.
                        ++p;
                        while (p < n && at(p) != '>')
                            ++p;
                        if (p >= n)
                            return nodeStart;
                        ++p;
                    }
                    else if (kind == '!' && at(p + 1) == '[')
                    {
                        // CDATA: the engine checks for the end itself.
                        size_t count = 0;
                        while (p < n && count < 8)
                        {
                            ++p;
                            ++count;
                        }
                        if (p >= n)
                            return n;
                        bool closed = false;
                        while (p < n && !closed)
                        {
                            if (at(p) == '>' && at(p - 1) == ']' && at(p - 2) == ']')
                                closed = true;
                            ++p;
                        }
                    }
                    else if (kind == '!')
                    {
                        // Comment: brackets are counted up to the matching '>', and the text
                        // between needs room for the two characters on each side.
                        ++p;
                        const size_t begin = p;
                        int depth = 1;
                        while (depth > 0)
                        {
                            if (p >= n)
                                return nodeStart;
                            if (at(p) == '>')
                                --depth;
                            else if (at(p) == '<')
                                ++depth;
                            ++p;
                        }
                        const size_t close = p - 1;
                        if (close < begin + 4)
                            return nodeStart;
                    }
                    else
                    {
                        // Opening tag: the name, then attributes up to '>' or '/'.
                        if (p >= n)
                            return nodeStart;
                        while (p < n && at(p) != '>' && !isWhite(at(p)))
                            ++p;
                        if (p >= n)
                            return nodeStart;
                        bool done = false;
                        while (!done && at(p) != '>')
                        {
                            if (p >= n)
                                return nodeStart;
                            if (isWhite(at(p)))
                            {
                                ++p;
                                continue;
                            }
                            if (at(p) == '/')
                            {
                                ++p;
                                done = true; // the parser steps once more below
                                break;
                            }
                            while (p < n && !isWhite(at(p)) && at(p) != '=')
                                ++p;
                            if (p >= n)
                                return nodeStart;
                            ++p;
                            while (p < n && at(p) != '"' && at(p) != '\'')
                                ++p;
                            if (p >= n)
                                return n; // the parser stops at the end by itself
                            const char32 quote = at(p);
                            ++p;
                            while (p < n && at(p) != quote)
                                ++p;
                            if (p >= n)
                                return n;
                            ++p;
                        }
                        ++p; // past '>' (or the character after '/')
                    }
                }
                return n;
            }
        }

        irr::io::IXMLReader* createSafeXMLReader(irr::io::IFileSystem* fileSystem, irr::io::IReadFile* file)
        {
            if (!fileSystem || !file)
                return nullptr;
            const long size = file->getSize();
            if (size < 0 || size > SafeXMLReaderMaxSize)
                return nullptr;

            std::vector<unsigned char> bytes(static_cast<size_t>(size));
            if (size > 0)
            {
                if (!file->seek(0))
                    return nullptr;
                const irr::s32 got = file->read(bytes.data(), static_cast<irr::u32>(size));
                if (got < 0)
                    return nullptr;
                bytes.resize(static_cast<size_t>(got));
            }

            std::vector<char32> text = decodeLikeTheEngine(bytes);
            text.resize(safeLength(text));

            // Handed to the engine as UTF-32 little-endian with its byte order mark, which the
            // engine reader takes over without conversion. Freed by the memory file.
            const size_t length = 4 * (text.size() + 1);
            irr::c8* data = new irr::c8[length];
            unsigned char* out = reinterpret_cast<unsigned char*>(data);
            out[0] = 0xFF;
            out[1] = 0xFE;
            out[2] = 0x00;
            out[3] = 0x00;
            for (size_t i = 0; i < text.size(); ++i)
            {
                out[4 * i + 4] = static_cast<unsigned char>(text[i]);
                out[4 * i + 5] = static_cast<unsigned char>(text[i] >> 8);
                out[4 * i + 6] = static_cast<unsigned char>(text[i] >> 16);
                out[4 * i + 7] = static_cast<unsigned char>(text[i] >> 24);
            }
            irr::io::IReadFile* copy = fileSystem->createMemoryReadFile(data, static_cast<long>(length), file->getFileName(), true);
            if (!copy)
            {
                delete[] data;
                return nullptr;
            }
            // The engine reader takes in the whole text when it is made; the copy can go then.
            irr::io::IXMLReader* reader = fileSystem->createXMLReader(copy);
            copy->drop();
            return reader;
        }
    }
}

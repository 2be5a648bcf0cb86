#include "serializer/createSafeXMLReader.h"
#include "helpers/CHeld.h"
#include <memory>
#include <string>
#include <vector>
#include <IFileSystem.h>
#include <IReadFile.h>
#include "helpers/StringHelpers.h"
#include "helpers/utf8TextForm.h"
#include "serializer/CSafeXMLReader.h"

namespace vostrel
{
    namespace serializer
    {
        namespace
        {
            typedef irr::u32 char32;

            // A code point as the text keeps it: what is no Unicode scalar value (a surrogate
            // on its own, a unit beyond U+10FFFF) becomes U+FFFD.
            char32 validCodePoint(char32 c) { return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? 0xFFFD : c; }

            // UTF-16 units into code points: a surrogate pair is one character.
            void joinSurrogates(std::vector<char32>& t)
            {
                size_t o = 0;
                for (size_t i = 0; i < t.size(); ++i)
                {
                    const char32 c = t[i];
                    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF)
                    {
                        t[o++] = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
                        ++i;
                    }
                    else
                        t[o++] = c;
                }
                t.resize(o);
            }

            // The text the engine reader would parse, one 32-bit unit per character, decoded by
            // the byte order mark as the engine decodes it: UTF-16 and UTF-32 by their units.
            // 8-bit text is UTF-8 when it carries the UTF-8 mark or is well-formed UTF-8 (see
            // utf8TextForm), otherwise read byte by byte as the engine reads it, each byte one
            // character (ISO 8859-1). Unlike the engine (which widens a byte with its sign and
            // keeps UTF-16 surrogates apart), every character is a Unicode code point: a byte
            // above 0x7F is its Latin-1 character, a surrogate pair one character, and a unit
            // that is none U+FFFD.
            // strayBytes gets the bytes of UTF-8 text that are no part of a character (each one
            // U+FFFD).
            std::vector<char32> decodeLikeTheEngine(const std::vector<unsigned char>& b, bool& damaged,
                                                    size_t& strayBytes)
            {
                std::vector<char32> t;
                strayBytes = 0;
                const size_t n = b.size();
                size_t unit = 1;
                size_t skip = 0;
                if (n >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
                {
                    unit = 4;
                    skip = 4;
                    for (size_t i = 4; i + 3 < n; i += 4)
                        t.push_back((char32(b[i]) << 24) | (char32(b[i + 1]) << 16) | (char32(b[i + 2]) << 8) |
                                    b[i + 3]);
                }
                else if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
                {
                    unit = 4;
                    skip = 4;
                    for (size_t i = 4; i + 3 < n; i += 4)
                        t.push_back(b[i] | (char32(b[i + 1]) << 8) | (char32(b[i + 2]) << 16) |
                                    (char32(b[i + 3]) << 24));
                }
                else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
                {
                    unit = 2;
                    skip = 2;
                    for (size_t i = 2; i + 1 < n; i += 2)
                        t.push_back((char32(b[i]) << 8) | b[i + 1]);
                }
                else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
                {
                    unit = 2;
                    skip = 2;
                    for (size_t i = 2; i + 1 < n; i += 2)
                        t.push_back(b[i] | (char32(b[i + 1]) << 8));
                }
                else
                {
                    // 8-bit text: UTF-8 when it says so by its mark, or when it is well-formed
                    // UTF-8 (a character cut short at the end is dropped: the file was cut);
                    // otherwise each byte is its ISO 8859-1 character, as the engine reads it.
                    const SUtf8TextForm form = utf8TextForm(b.data(), n);
                    strayBytes = form.strayBytes;
                    if (form.utf8)
                    {
                        const std::wstring wide = toWideString(reinterpret_cast<const char*>(b.data()) + form.markSize,
                                                               form.end - form.markSize);
                        for (const wchar_t c : wide)
                            t.push_back(static_cast<char32>(c));
                        if (form.end < n)
                            damaged = true;
                    }
                    else
                        for (size_t i = 0; i < n; ++i)
                            t.push_back(b[i]);
                }
                if (unit == 2)
                    joinSurrogates(t);
                for (char32& c : t)
                    c = validCodePoint(c);
                // A trailing partial character: the file was cut.
                if (n > skip && (n - skip) % unit != 0)
                    damaged = true;
                // The engine ends the text at its first zero character.
                for (size_t i = 0; i < t.size(); ++i)
                    if (t[i] == 0)
                    {
                        t.resize(i);
                        damaged = true;
                        break;
                    }
                return t;
            }

            bool isWhite(char32 c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

            bool holdsAmpersandOrMark(const std::vector<char32>& t, size_t begin, size_t end)
            {
                for (size_t i = begin; i < end; ++i)
                    if (t[i] == '&')
                        return true;
                return end > begin && t[end - 1] == static_cast<char32>(SafeXMLValueEndMark);
            }

            // Walks the text node by node the way the engine parser does and returns the length
            // of the longest prefix made of nodes that the parser reads without passing the
            // end: the start of the first node that it would not. marks gets the places of
            // that prefix where a value ends (see CSafeXMLReader): after every attribute value
            // and after every text that the engine reports and reads character references in.
            size_t safeLength(const std::vector<char32>& t, std::vector<size_t>& marks)
            {
                std::vector<size_t> nodeMarks;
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
                    {
                        // A text node; the next node starts at this '<'.
                        if (holdsAmpersandOrMark(t, nodeStart, p))
                            marks.push_back(p);
                        continue;
                    }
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
                            {
                                // The parser stops at the end by itself, with the values so far.
                                marks.insert(marks.end(), nodeMarks.begin(), nodeMarks.end());
                                return n;
                            }
                            const char32 quote = at(p);
                            ++p;
                            while (p < n && at(p) != quote)
                                ++p;
                            if (p >= n)
                            {
                                marks.insert(marks.end(), nodeMarks.begin(), nodeMarks.end());
                                return n;
                            }
                            nodeMarks.push_back(p);
                            ++p;
                        }
                        ++p; // past '>' (or the character after '/')
                        marks.insert(marks.end(), nodeMarks.begin(), nodeMarks.end());
                        nodeMarks.clear();
                    }
                }
                return n;
            }
        }

        namespace
        {
            irr::io::IReadFile* prepareText(irr::io::IFileSystem* fileSystem, irr::io::IReadFile* file, bool* damaged,
                                            bool withEndMarks, size_t* strayBytes)
            {
                if (damaged != nullptr)
                    *damaged = false;
                if (strayBytes != nullptr)
                    *strayBytes = 0;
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

                bool cut = false;
                size_t stray = 0;
                std::vector<char32> text = decodeLikeTheEngine(bytes, cut, stray);
                if (strayBytes != nullptr)
                    *strayBytes = stray;
                std::vector<size_t> marks;
                const size_t length = safeLength(text, marks);
                if (!withEndMarks)
                    marks.clear();
                cut = cut || length < text.size();
                text.resize(length);
                if (damaged != nullptr)
                    *damaged = cut;

                // Handed to the engine as UTF-32 little-endian with its byte order mark, which the
                // engine reader takes over without conversion; the end marks go in on the way.
                // Freed by the memory file.
                const size_t units = text.size() + marks.size() + 1;
                std::unique_ptr<irr::c8[]> data(new irr::c8[4 * units]);
                unsigned char* out = reinterpret_cast<unsigned char*>(data.get());
                size_t o = 0;
                auto put = [&](char32 c) {
                    out[o++] = static_cast<unsigned char>(c);
                    out[o++] = static_cast<unsigned char>(c >> 8);
                    out[o++] = static_cast<unsigned char>(c >> 16);
                    out[o++] = static_cast<unsigned char>(c >> 24);
                };
                put(0xFEFF);
                size_t nextMark = 0;
                for (size_t i = 0; i < text.size(); ++i)
                {
                    while (nextMark < marks.size() && marks[nextMark] == i)
                    {
                        put(static_cast<char32>(SafeXMLValueEndMark));
                        ++nextMark;
                    }
                    put(text[i]);
                }
                irr::io::IReadFile* copy =
                    fileSystem->createMemoryReadFile(data.get(), static_cast<long>(o), file->getFileName(), true);
                if (copy != nullptr)
                    data.release();
                return copy;
            }
        }

        irr::io::IReadFile* createSafeXMLFile(irr::io::IFileSystem* fileSystem, irr::io::IReadFile* file, bool* damaged)
        {
            return prepareText(fileSystem, file, damaged, false, nullptr);
        }

        irr::io::IXMLReader* createSafeXMLReader(irr::io::IFileSystem* fileSystem, irr::io::IReadFile* file,
                                                 bool* damaged, std::size_t* strayBytes)
        {
            const CHeld<irr::io::IReadFile> copy = adopt(prepareText(fileSystem, file, damaged, true, strayBytes));
            if (!copy)
                return nullptr;
            // The engine reader takes in the whole text when it is made; the copy can go then.
            irr::io::IXMLReader* reader = fileSystem->createXMLReader(copy.get());
            return reader != nullptr ? new CSafeXMLReader(reader) : nullptr;
        }
    }
}

#pragma once
#include <cstddef>
#include <IXMLReader.h>

namespace irr
{
    namespace io
    {
        class IFileSystem;
        class IReadFile;
    }
}

namespace vostrel
{
    namespace serializer
    {
        // Largest file createSafeXMLReader accepts (bytes).
        const long SafeXMLReaderMaxSize = 16 * 1024 * 1024;

        // The engine's XML reader over a file, made safe for damaged files. The engine reader
        // of this release reads past its buffer (and crashes) on a tag that is not closed
        // before the end of the text, such as the last line of a file cut short, on a comment
        // too short for its own brackets, and on a UTF-32 or UTF-16 file that is not a whole
        // number of characters long. Here the file is read into memory and decoded by its byte
        // order mark the way the engine decodes it, a trailing partial character is dropped, the
        // text is cut before the first markup the engine cannot read to its end, and the
        // engine reader is made over that text. Everything before the damage reads as the
        // engine reads it, but that every character is a Unicode code point: 8-bit text with the
        // UTF-8 byte order mark, or without it and UTF-8 (well-formed, or with a few stray bytes:
        // see utf8TextForm), is UTF-8 (a character cut short at its end is dropped, as damage); in other 8-bit text a byte above 0x7F is its
        // ISO 8859-1 character (the engine widens it with its sign); a UTF-16 surrogate pair is
        // one character, and a unit that is no character U+FFFD. Null for a null file system or file, a file larger than
        // SafeXMLReaderMaxSize, or a read error. The file is not dropped; drop the reader.
        // Every string value reads back as written (see CSafeXMLReader). damaged (when given)
        // tells whether anything had to be cut off; strayBytes (when given) gets the bytes of
        // UTF-8 text that are no part of a character and read as U+FFFD (0 for other text).
        irr::io::IXMLReader* createSafeXMLReader(irr::io::IFileSystem* fileSystem, irr::io::IReadFile* file,
                                                 bool* damaged = nullptr, std::size_t* strayBytes = nullptr);

        // The same prepared text as a memory file of the same name, for engine loaders that take
        // a file (GUI and scene files): null in the same cases. Drop the file.
        irr::io::IReadFile* createSafeXMLFile(irr::io::IFileSystem* fileSystem, irr::io::IReadFile* file,
                                              bool* damaged = nullptr);
    }
}

#pragma once
#include <string>
#include <vector>

namespace vostrel
{
    // Folder texts as the file dialogs use them: '/'-separated, as the engine file system writes
    // paths. A folder starting with '/' has the one root "/"; a two-character drive ("D:") has
    // the root "D:/".

    // The text of a drive's node in a folder tree: "D:" for a drive letter, the root itself ("/")
    // otherwise.
    std::wstring rootNodeText(const std::wstring& drive);

    // One level up: "/home/u" -> "/home", "/home" -> "/", "/" -> "/", "D:/Users" -> "D:/",
    // "D:/" -> "D:/". A text without '/' is returned unchanged.
    std::wstring parentFolder(const std::wstring& folder);
    // The same for a path as the system's bytes.
    std::string parentFolder(const std::string& folder);

    // The folder with one more level: a '/' is put between them unless the folder ends with one.
    std::wstring appendFolderName(const std::wstring& folder, const std::wstring& name);
    std::string appendFolderName(const std::string& folder, const std::string& name);

    // The nodes of a folder tree along the folder, outermost first: "/home/u" -> "/", "home",
    // "u"; "D:/Users" -> "D:", "Users". Empty pieces (from "//") are skipped.
    std::vector<std::wstring> folderTreePieces(const std::wstring& folder);
    std::vector<std::string> folderTreePieces(const std::string& folder);

    // The folder that the tree nodes, outermost first, stand for: "/", "home" -> "/home";
    // "/" -> "/"; "D:" -> "D:/"; "D:", "Users" -> "D:/Users"; none -> "".
    std::wstring folderFromTreePieces(const std::vector<std::wstring>& pieces);
    // The same for pieces as the system's bytes.
    std::string folderBytesFromTreePieces(const std::vector<std::string>& pieces);

    // The bare name of a listed entry: the text after the last '/' ("/bin" -> "bin",
    // "/.." -> "..", "name" -> "name").
    std::string entryName(const std::string& fullName);

    // A file name or path from the system (bytes, UTF-8 by convention) as a text to show: each
    // byte that starts no well-formed UTF-8 sequence shows as U+FFFD, and so does each control
    // character (below U+0020, U+007F, U+0080 to U+009F), so that a name always stays on one row.
    // Only for showing: the path handed on is always the bytes themselves.
    std::wstring fileNameForDisplay(const std::string& bytes);
}

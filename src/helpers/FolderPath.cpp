/*
 * Works out parent folders, deeper folders and folder-tree nodes from '/'-separated folder texts,
 * and turns tree nodes back into a folder. Each operation is one template, used for wide texts and
 * for the system's byte strings. folderTreePieces and folderFromTreePieces undo each other for the
 * cases the header lists. Both treat a two-character text ending in ':' as a drive whose root
 * needs a trailing '/'. The last two functions work on single entries: the name after the last
 * '/', and a form of a byte name fit to show.
 */
#include "helpers/FolderPath.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace
    {
        template <class S>
        bool isDrive(const S& text)
        {
            // Only the exact form "D:" counts as a drive; "D:/" and "D:x" do not.
            return text.size() == 2 && text[1] == ':';
        }

        template <class S>
        S parentOf(const S& folder)
        {
            const std::size_t slash = folder.rfind('/');
            if (slash == S::npos)
                return folder;
            // Trace: "/home" has its slash at 0, so rest is "" and becomes "/". "D:/Users" gives
            // "D:", which gets its '/' back, so a drive's parent is its root.
            S rest = folder.substr(0, slash);
            if (rest.empty())
                return S(1, '/');
            if (isDrive(rest))
                rest += '/';
            return rest;
        }

        template <class S>
        S appended(const S& folder, const S& name)
        {
            if (!folder.empty() && folder.back() == '/')
                return folder + name;
            return folder + S(1, '/') + name;
        }

        template <class S>
        std::vector<S> piecesOf(const S& folder)
        {
            std::vector<S> pieces;
            if (!folder.empty() && folder[0] == '/')
                pieces.push_back(S(1, '/'));
            std::size_t start = 0;
            // The loop runs once past the last '/' so that the final piece is taken. For "/home/u"
            // the steps give an empty piece (skipped), then "home", then "u", and start 8 ends the
            // loop.
            while (start <= folder.size())
            {
                std::size_t end = folder.find('/', start);
                if (end == S::npos)
                    end = folder.size();
                if (end > start)
                    pieces.push_back(folder.substr(start, end - start));
                start = end + 1;
            }
            return pieces;
        }
    }

    std::wstring rootNodeText(const std::wstring& drive)
    {
        if (drive.size() == 1 && drive != L"/")
            return drive + L":";
        return drive;
    }

    std::wstring parentFolder(const std::wstring& folder) { return parentOf(folder); }
    std::string parentFolder(const std::string& folder) { return parentOf(folder); }

    std::wstring appendFolderName(const std::wstring& folder, const std::wstring& name)
    {
        return appended(folder, name);
    }
    std::string appendFolderName(const std::string& folder, const std::string& name) { return appended(folder, name); }

    std::vector<std::wstring> folderTreePieces(const std::wstring& folder) { return piecesOf(folder); }
    std::vector<std::string> folderTreePieces(const std::string& folder) { return piecesOf(folder); }

    namespace
    {
        template <class S>
        S joinedPieces(const std::vector<S>& pieces)
        {
            const S slash(1, '/');
            S folder;
            for (const S& piece : pieces)
            {
                // The first piece, or a lone root "/", is followed without an extra slash, so "/"
                // then "home" gives "/home", not "//home".
                if (folder.empty() || folder == slash)
                    folder += piece;
                else
                    folder += slash + piece;
            }
            if (isDrive(folder))
                folder += slash;
            return folder;
        }
    }

    std::wstring folderFromTreePieces(const std::vector<std::wstring>& pieces) { return joinedPieces(pieces); }
    std::string folderBytesFromTreePieces(const std::vector<std::string>& pieces) { return joinedPieces(pieces); }

    std::string entryName(const std::string& fullName)
    {
        const std::size_t slash = fullName.rfind('/');
        return slash == std::string::npos ? fullName : fullName.substr(slash + 1);
    }

    std::wstring fileNameForDisplay(const std::string& bytes)
    {
        std::wstring text = toWideString(bytes);
        for (wchar_t& c : text)
        {
            const unsigned long unit = static_cast<unsigned long>(c);
            // The test runs on each wide character after conversion: C0 controls, DEL and C1
            // controls all become U+FFFD.
            if (unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit <= 0x9F))
                c = static_cast<wchar_t>(0xFFFD);
        }
        return text;
    }
}

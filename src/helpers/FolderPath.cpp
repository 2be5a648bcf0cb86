#include "helpers/FolderPath.h"

namespace vostrel
{
    namespace
    {
        bool isDrive(const std::wstring& text) { return text.size() == 2 && text[1] == L':'; }
    }

    std::wstring rootNodeText(const std::wstring& drive)
    {
        if (drive.size() == 1 && drive != L"/")
            return drive + L":";
        return drive;
    }

    std::wstring parentFolder(const std::wstring& folder)
    {
        const std::size_t slash = folder.rfind(L'/');
        if (slash == std::wstring::npos)
            return folder;
        std::wstring rest = folder.substr(0, slash);
        if (rest.empty())
            return L"/";
        if (isDrive(rest))
            rest += L"/";
        return rest;
    }

    std::wstring appendFolderName(const std::wstring& folder, const std::wstring& name)
    {
        if (!folder.empty() && folder.back() == L'/')
            return folder + name;
        return folder + L"/" + name;
    }

    std::vector<std::wstring> folderTreePieces(const std::wstring& folder)
    {
        std::vector<std::wstring> pieces;
        if (!folder.empty() && folder[0] == L'/')
            pieces.push_back(L"/");
        std::size_t start = 0;
        while (start <= folder.size())
        {
            std::size_t end = folder.find(L'/', start);
            if (end == std::wstring::npos)
                end = folder.size();
            if (end > start)
                pieces.push_back(folder.substr(start, end - start));
            start = end + 1;
        }
        return pieces;
    }

    std::wstring folderFromTreePieces(const std::vector<std::wstring>& pieces)
    {
        std::wstring folder;
        for (const std::wstring& piece : pieces)
        {
            if (folder.empty() || folder == L"/")
                folder += piece;
            else
                folder += L"/" + piece;
        }
        if (isDrive(folder))
            folder += L"/";
        return folder;
    }

    std::string entryName(const std::string& fullName)
    {
        const std::size_t slash = fullName.rfind('/');
        return slash == std::string::npos ? fullName : fullName.substr(slash + 1);
    }
}

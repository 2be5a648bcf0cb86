#pragma once
#include <string>
#include <vector>
#include <IWriteFile.h>

namespace vostrel
{
    // A write file that collects everything written in memory (it grows as needed), so that a
    // file made by an engine writer can be stored in one checked step (writeFileAtomically).
    class CMemoryWriteFile : public irr::io::IWriteFile
    {
    public:
        explicit CMemoryWriteFile(const irr::io::path& fileName);

        irr::s32 write(const void* buffer, irr::u32 sizeToWrite) override;
        bool seek(long finalPos, bool relativeMovement = false) override;
        long getPos() const override;
        const irr::io::path& getFileName() const override;

        const std::vector<char>& getBytes() const { return bytes; }

    private:
        irr::io::path fileName;
        std::vector<char> bytes;
        size_t position;
    };
}

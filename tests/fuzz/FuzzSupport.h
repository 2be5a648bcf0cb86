#pragma once
// Shared by the fuzz targets: a canonical form of a message (its binary record) and a check that
// stops the run with a message when a property fails.
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "messages/IMessage.h"
#include "serializer/CSerializerBin.h"

namespace fuzzsupport
{
    inline std::vector<irr::u8> binaryRecord(const vostrel::messages::IMessage& m)
    {
        vostrel::serializer::CSerializerBin w;
        m.serialize(&w);
        return std::vector<irr::u8>(w.getBuffer(), w.getBuffer() + w.getBufferSize());
    }

    inline void check(bool ok, const char* what)
    {
        if (!ok)
        {
            std::fprintf(stderr, "fuzz property failed: %s\n", what);
            std::abort();
        }
    }
}

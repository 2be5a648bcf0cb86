#pragma once
#include <string>
#include <IXMLReader.h>
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace serializer
    {
        // Reads records of the XML form through a borrowed engine XML reader (never grabbed or
        // dropped; may be null). Elements of other names inside a record are skipped.
        class CDeSerializerXML : public IDeSerializer
        {
        public:
            // Moves to the first value of the first record.
            explicit CDeSerializerXML(irr::io::IXMLReader* newReader);
            ~CDeSerializerXML() override;

            // Moves to the first value of the next record (skipping what is left of this one).
            void reset() override;
            bool isValid() const override;
            // Whether the record found by the last reset has a value.
            bool hasMoreData() const override;
            // Whether the reader stands on a value element of that type.
            bool nextIs(EValueType type) const override;

            std::string readString() override;
            std::wstring readWString() override;
            irr::u8 readU8() override;
            irr::u16 readU16() override;
            irr::u32 readU32() override;
            irr::u64 readU64() override;
            irr::s8 readS8() override;
            irr::s16 readS16() override;
            irr::s32 readS32() override;
            irr::s64 readS64() override;
            irr::f32 readF32() override;
            irr::f64 readF64() override;
            bool readBool() override;
            irr::core::vector3df readVector3df() override;
            irr::core::vector2df readVector2df() override;
            irr::core::vector2di readVector2di() override;
            // The default is the identity (0, 0, 0, 1); a missing "w" is 1.
            irr::core::quaternion readQuaternion() override;

        private:
            void moveToNextValue();
            // Whether the reader stands on a value of this type; clears valid when not.
            bool expect(EValueType type);
            // The attribute's text, or null when it is missing.
            const wchar_t* attribute(const wchar_t* name) const;
            irr::s32 attributeS32(const wchar_t* name, irr::s32 fallback) const;
            irr::f32 attributeF32(const wchar_t* name, irr::f32 fallback) const;

            irr::io::IXMLReader* reader;
            std::wstring current;
            bool valid;
            bool hasMore;
        };
    }
}

#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "helpers/CHeld.h"
#include "l10n/IL10n.h"
#include "l10n/STranslationEntry.h"

namespace irr
{
    namespace gui
    {
        class IGUIEnvironment;
    }
    namespace io
    {
        class IReadFile;
    }
}

namespace vostrel
{
    namespace l10n
    {
        class ICustomLocalizer;

        // The localizer. Language files are read through the engine file system (so they may
        // lie in a mounted archive): UTF-16LE units, pairs "key":"text" (CLanguageFileReader).
        class CL10n : public IL10n
        {
        public:
            // Current and default language are both defaultLanguage. Registers a CDefaultLocalizer
            // for combo boxes, tree views, tables and list boxes, and skips edit and spin boxes.
            CL10n(irr::gui::IGUIEnvironment* env, const std::wstring& newDefaultLanguage);
            ~CL10n() override;

            const std::wstring& getDefaultLanguage() override;
            void addLanguage(const std::wstring& name, const std::string& file) override;
            std::vector<std::wstring> getLanguages() override;
            void setLanguage(const std::wstring& name) override;
            const std::wstring& getLanguage() override;
            void localizeElement(irr::gui::IGUIElement* element, bool recursive) override;
            void excludeElement(irr::gui::IGUIElement* element) override;
            void excludeElementType(irr::gui::EGUI_ELEMENT_TYPE type) override;
            void noOperation() override;
            void setCustomLocalizer(irr::s32 type, ICustomLocalizer* localizer) override;
            std::wstring translate(const std::wstring& text, bool flag) override;
            std::wstring getDefaultText(const std::wstring& text) override;
            void restoreElement(irr::gui::IGUIElement* element) override;

            // Inspection (tests, tools).
            const std::map<std::wstring, STranslationEntry>& getDictionary() const { return dictionary; }
            // The missing-texts flag of a language; false for an unregistered one.
            bool isLanguageMissingTexts(const std::wstring& name) const;

            // The largest language file read (bytes); a larger one is left out, with a warning.
            static constexpr long MaxLanguageFileSize = 16 * 1024 * 1024;

        private:
            // A language file: UTF-8 when it carries the UTF-8 byte order mark, or carries none
            // and is well-formed UTF-8 throughout; otherwise UTF-16LE.
            void readLanguageFile(const std::wstring& name, irr::io::IReadFile* file);

            std::map<irr::s32, CHeld<ICustomLocalizer>> customLocalizers;
            std::wstring currentLanguage;
            std::wstring defaultLanguage;
            std::vector<irr::gui::IGUIElement*> excludedElements;
            std::vector<irr::gui::EGUI_ELEMENT_TYPE> skippedTypes;
            irr::gui::IGUIElement* rootElement = nullptr;
            irr::gui::IGUIEnvironment* environment;
            std::map<std::wstring, STranslationEntry> dictionary;
            std::map<std::wstring, std::wstring> shownTextIndex;
            std::map<std::wstring, std::pair<bool, std::string>> languages;
        };
    }
}

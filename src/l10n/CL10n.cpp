/*
 * Keeps a dictionary from default-language texts to their translations by language, filled from
 * language files and from texts met at runtime, and applies it to trees of GUI elements. translate
 * maps a text to the current language and records each shown translation in shownTextIndex, so
 * that getDefaultText and restoreElement can map it back. setLanguage restores the whole GUI
 * before it switches the language and does not localize again itself. localizeElement walks the
 * elements depth first, skips excluded elements and skipped types, and hands composite types to
 * per-type custom localizers. By default one CDefaultLocalizer serves combo boxes, tree views,
 * tables and both list boxes.
 */
#include "l10n/CL10n.h"
#include "helpers/ECustomGuiElementType.h"
#include <algorithm>
#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include <IReadFile.h>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/utf8TextForm.h"
#include "l10n/CDefaultLocalizer.h"
#include "l10n/CLanguageFileReader.h"

namespace vostrel
{
    namespace l10n
    {
        namespace
        {
            // The children of an element, grabbed, so that a custom localizer that rebuilds or
            // removes children cannot pull the list out from under the walk.
            class CChildSnapshot
            {
            public:
                // share grabs each child, so the snapshot keeps the children alive while the walk
                // runs.
                explicit CChildSnapshot(irr::gui::IGUIElement* element)
                {
                    for (irr::gui::IGUIElement* child : element->getChildren())
                        children.push_back(share(child));
                }
                std::vector<CHeld<irr::gui::IGUIElement>> children;
            };
        }

        CL10n::CL10n(irr::gui::IGUIEnvironment* env, const std::wstring& newDefaultLanguage)
            : currentLanguage(newDefaultLanguage), defaultLanguage(newDefaultLanguage), environment(env)
        {
            // One instance serves all five types.
            const CHeld<CDefaultLocalizer> localizer = adopt(new CDefaultLocalizer(this, env));
            setCustomLocalizer(irr::gui::EGUIET_COMBO_BOX, localizer.get());
            setCustomLocalizer(irr::gui::EGUIET_TREE_VIEW, localizer.get());
            setCustomLocalizer(irr::gui::EGUIET_TABLE, localizer.get());
            setCustomLocalizer(irr::gui::EGUIET_LIST_BOX, localizer.get());
            // The program's own list box holds its items like the engine's.
            setCustomLocalizer(gui::ECGET_LIST_BOX, localizer.get());
            // The engine's edit and spin boxes hold typed values, so their text is never
            // translated.
            skippedTypes.push_back(irr::gui::EGUIET_EDIT_BOX);
            skippedTypes.push_back(irr::gui::EGUIET_SPIN_BOX);
            // What a user typed is no caption, in the program's own edit box neither.
            skippedTypes.push_back(gui::toEngineType(gui::ECGET_EDIT_BOX));
        }

        CL10n::~CL10n() = default;

        const std::wstring& CL10n::getDefaultLanguage() { return defaultLanguage; }

        // The pair's first member marks the language as missing texts. It is true when the file is
        // absent or there is no file system, and false when the file exists; translate may set it
        // later.
        void CL10n::addLanguage(const std::wstring& name, const std::string& file)
        {
            irr::io::IFileSystem* fs = environment ? environment->getFileSystem() : nullptr;
            if (!fs || !fs->existFile(file.c_str()))
            {
                languages[name] = std::make_pair(true, file);
                return;
            }
            languages[name] = std::make_pair(false, file);
            const CHeld<irr::io::IReadFile> reader = adopt(fs->createAndOpenFile(file.c_str()));
            if (!reader)
            {
                logMessage((L"CL10n: Cannot open the language file \"" + toWideString(file) + L"\"").c_str(),
                           irr::ELL_WARNING);
                return;
            }
            readLanguageFile(name, reader.get());
        }

        void CL10n::readLanguageFile(const std::wstring& name, irr::io::IReadFile* file)
        {
            const std::wstring fileName = toWideString(file->getFileName().c_str());
            // The whole file first: whether it is UTF-8 depends on all of it.
            const long size = file->getSize();
            if (size > MaxLanguageFileSize)
            {
                logMessage((L"CL10n: The language file \"" + fileName + L"\" is larger than " +
                            std::to_wstring(MaxLanguageFileSize) + L" bytes; it is not read")
                               .c_str(),
                           irr::ELL_WARNING);
                return;
            }
            std::vector<unsigned char> bytes;
            unsigned char buffer[4096];
            // Reads 4096-byte chunks until read returns 0 or less. A chunk that would pass the
            // limit ends the read and is dropped, so the bytes stay under the limit even if the
            // file grew after getSize.
            for (;;)
            {
                const irr::s32 got = file->read(buffer, sizeof(buffer));
                if (got <= 0 ||
                    bytes.size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(MaxLanguageFileSize))
                    break;
                bytes.insert(bytes.end(), buffer, buffer + got);
            }

            CLanguageFileReader machine;
            std::wstring key, text;
            // feed gathers units into key and text and returns true when a pair is complete. Each
            // new key gets an entry. The text is stored under the language's name, except for the
            // default language, for which only the key is recorded.
            auto take = [&](wchar_t unit) {
                if (!machine.feed(unit, key, text))
                    return;
                auto found = dictionary.find(key);
                if (found == dictionary.end())
                    found = dictionary.emplace(key, STranslationEntry(key, true)).first;
                if (name != defaultLanguage)
                    found->second.translations[name] = text;
            };

            // UTF-8 with its byte order mark, or without one when the whole file is well-formed
            // UTF-8; otherwise UTF-16LE, each unit assembled from a byte pair (wchar_t is wider
            // than 16 bits on some platforms, so never read whole wchar_t values).
            const SUtf8TextForm form = utf8TextForm(bytes.data(), bytes.size());
            if (form.utf8)
            {
                // Only the bytes after the mark and before form.end are decoded, so a character
                // cut short at the end is left out and logged below.
                for (const wchar_t c : toWideString(reinterpret_cast<const char*>(bytes.data()) + form.markSize,
                                                    form.end - form.markSize))
                    take(c);
                if (form.end < bytes.size())
                    logMessage(
                        (L"CL10n: The language file \"" + fileName + L"\" ends within a character, which was ignored")
                            .c_str(),
                        irr::ELL_WARNING);
                return;
            }
            // UTF-16LE puts the low byte first: for example, bytes 41 00 give L'A'.
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
                take(static_cast<wchar_t>(bytes[i] | (static_cast<unsigned>(bytes[i + 1]) << 8)));
            if (bytes.size() % 2 != 0)
            {
                // A trailing half unit ends the file; it is not part of any text.
                logMessage((L"CL10n: The language file \"" + fileName + L"\" ends with an odd byte, which was ignored")
                               .c_str(),
                           irr::ELL_WARNING);
            }
        }

        std::vector<std::wstring> CL10n::getLanguages()
        {
            std::vector<std::wstring> names;
            for (const auto& entry : languages)
                names.push_back(entry.first);
            return names;
        }

        void CL10n::setLanguage(const std::wstring& name)
        {
            if (environment)
                restoreElement(environment->getRootGUIElement());
            // The GUI is already back to its default texts; the caller must localize it again to
            // show the new language.
            currentLanguage = name;
        }

        const std::wstring& CL10n::getLanguage() { return currentLanguage; }

        void CL10n::localizeElement(irr::gui::IGUIElement* element, bool recursive)
        {
            if (!element)
                return;
            // The first element ever passed becomes rootElement, and excludedElements is emptied
            // only when a call on that element finishes.
            if (!rootElement)
                rootElement = element;

            const bool excluded =
                std::find(excludedElements.begin(), excludedElements.end(), element) != excludedElements.end();
            const bool skipped =
                std::find(skippedTypes.begin(), skippedTypes.end(), element->getType()) != skippedTypes.end();
            // An excluded element or skipped type keeps its caption and items, but a recursive
            // walk still visits its children.
            if (!excluded && !skipped)
            {
                if (const wchar_t* caption = element->getText())
                {
                    const std::wstring translated = translate(caption, true);
                    element->setText(translated.c_str());
                }
                auto custom = customLocalizers.find(element->getType());
                if (custom != customLocalizers.end())
                    custom->second->localizeElement(element);
            }

            if (recursive)
            {
                // Holding the element keeps it alive while its children are walked, even if a
                // localizer removes it from its parent.
                CHeld<irr::gui::IGUIElement> kept = share(element);
                {
                    CChildSnapshot children(element);
                    for (const CHeld<irr::gui::IGUIElement>& child : children.children)
                        localizeElement(child.get(), true);
                }
                kept.reset();
            }

            if (element == rootElement)
                excludedElements.clear();
        }

        void CL10n::excludeElement(irr::gui::IGUIElement* element) { excludedElements.push_back(element); }

        void CL10n::excludeElementType(irr::gui::EGUI_ELEMENT_TYPE type)
        {
            if (std::find(skippedTypes.begin(), skippedTypes.end(), type) == skippedTypes.end())
                skippedTypes.push_back(type);
        }

        void CL10n::noOperation() {}

        void CL10n::setCustomLocalizer(irr::s32 type, ICustomLocalizer* localizer)
        {
            if (!localizer)
            {
                logMessage(L"CL10n: A custom localizer must not be null", irr::ELL_ERROR);
                return;
            }
            // The map is keyed by type, so a later call for the same type takes the place of the
            // earlier localizer.
            customLocalizers[type].hold(localizer);
        }

        // The text is first mapped back through shownTextIndex, so a caption already showing a
        // translation finds its default text. For example, if 'Datei' was shown for 'File',
        // translating 'Datei' into another language looks up 'File'. An unknown key gets a new
        // entry, and an empty result falls back to the key.
        std::wstring CL10n::translate(const std::wstring& text, bool flag)
        {
            if (text.empty())
                return std::wstring();

            auto shown = shownTextIndex.find(text);
            const std::wstring key = shown != shownTextIndex.end() ? shown->second : text;

            std::wstring result;
            auto found = dictionary.find(key);
            if (found != dictionary.end())
            {
                auto translation = found->second.translations.find(currentLanguage);
                if (translation != found->second.translations.end())
                    result = translation->second;
                else
                {
                    // The empty translation is stored, so later lookups find it and return the key
                    // without marking the language again.
                    found->second.translations[currentLanguage] = std::wstring();
                    auto language = languages.find(currentLanguage);
                    if (language != languages.end())
                        language->second.first = language->second.first || flag;
                }
            }
            else
                found = dictionary.emplace(key, STranslationEntry(text, flag)).first;

            // Each translation shown is indexed back to its key.
            if (!result.empty())
                shownTextIndex[result] = found->second.key;
            else
                result = found->second.key;
            return result;
        }

        std::wstring CL10n::getDefaultText(const std::wstring& text)
        {
            if (text.empty())
                return std::wstring();
            auto shown = shownTextIndex.find(text);
            const std::wstring& key = shown != shownTextIndex.end() ? shown->second : text;
            auto found = dictionary.find(key);
            // A text that is not in the dictionary comes back unchanged.
            return found != dictionary.end() ? found->second.key : text;
        }

        void CL10n::restoreElement(irr::gui::IGUIElement* element)
        {
            if (!element)
                return;
            if (const wchar_t* caption = element->getText())
            {
                const std::wstring restored = getDefaultText(caption);
                element->setText(restored.c_str());
            }
            // Every custom localizer checks the element's type itself (ascending type order).
            std::vector<CHeld<ICustomLocalizer>> localizers;
            // The localizers are copied first, so one that changes customLocalizers while
            // restoring cannot disturb the loop. Each is released right after its use.
            for (auto& entry : customLocalizers)
                localizers.push_back(entry.second);
            for (CHeld<ICustomLocalizer>& localizer : localizers)
            {
                localizer->restoreElement(element);
                localizer.reset();
            }

            CHeld<irr::gui::IGUIElement> kept = share(element);
            {
                // Children are restored from a snapshot after their parent, like the localizing
                // walk.
                CChildSnapshot children(element);
                for (const CHeld<irr::gui::IGUIElement>& child : children.children)
                    restoreElement(child.get());
            }
            kept.reset();
        }

        bool CL10n::isLanguageMissingTexts(const std::wstring& name) const
        {
            // True for a language whose file was missing or for which translate found a text
            // lacking; false for an unknown name.
            auto found = languages.find(name);
            return found != languages.end() && found->second.first;
        }
    }
}

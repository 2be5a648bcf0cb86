/*
 * Lays out a texture picker sized from the font's text height h: a four-by-two grid of image
 * slots, a page bar under it, and four buttons in one or two rows. textures holds the driver's
 * textures that pass the filter. updateTextureList rebuilds it and resets the bar, and updatePage
 * then fills the eight slots for the bar's page, so the two are called in that order. Hover and
 * focus events over the slots set selectedTexture and enable Select. Add Folder and Add Texture
 * open a file dialog that reports back to OnEvent; what it chooses is loaded into the driver, the
 * list is rebuilt, and the file dialog is queued for deletion.
 */
#include "gui/dialogs/CGuiVostrelTextureDialog.h"
#include <sys/stat.h>
#include <algorithm>
#include <IFileList.h>
#include <IFileSystem.h>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIImage.h>
#include <IGUIScrollBar.h>
#include <IGUISkin.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include "gui/dialogs/ITextureFilter.h"
#include "gui/tree/postDialogEvent.h"
#include "helpers/CWorkingDirectoryGuard.h"
#include "helpers/FolderPath.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "l10n/translateText.h"
#include "gui/tree/measureText.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            typedef irr::core::rect<irr::s32> Rect;
            typedef irr::core::position2d<irr::s32> Point;
            typedef irr::core::dimension2d<irr::s32> Size;

            // Only regular files (after following links) are given to the image loaders: a FIFO
            // would block the program in fopen, a device or a folder is no picture.
            bool isRegularFile(const char* name)
            {
                struct stat info;
                return ::stat(name, &info) == 0 && S_ISREG(info.st_mode);
            }
        }

        CGuiVostrelTextureDialog::CGuiVostrelTextureDialog(irr::gui::IGUIEnvironment* env,
                                                           irr::gui::IGUIElement* parent, irr::s32 id,
                                                           const irr::core::rect<irr::s32>& rectangle,
                                                           font::IFontManager* newFontManager, const std::string& path,
                                                           l10n::IL10n* l10n)
            : CGuiVostrelWindow(env, parent, id, rectangle, newFontManager), lastFolder(path),
              fontManager(newFontManager), localizer(l10n)
        {
            driver = env->getVideoDriver();
            irr::gui::IGUISkin* skin = env->getSkin();
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            // h, the height of a sample text, is the unit of the whole layout: a window of 33h by
            // 23h, slots of 8h and margins of h/2.
            const irr::s32 h = measureText(font, L"Hello World").Height;

            setText(l10n::translateText(L"Select Texture", localizer).c_str());
            Point centre(0, 0);
            if (Parent != nullptr)
                centre = Parent->getRelativePosition().getCenter() - Parent->getRelativePosition().UpperLeftCorner;
            Size size(33 * h, 23 * h);
            setRelativePosition(Rect(centre.X - size.Width / 2, centre.Y - size.Height / 2, centre.X + size.Width / 2,
                                     centre.Y + size.Height / 2));
            if (getCloseButton() != nullptr)
                getCloseButton()->setVisible(false);

            for (irr::s32 i = 0; i < 8; ++i)
            {
                // Slot i sits in column i % 4 and row i / 4; with h = 16, slot 5 is at (h/2 + 8h,
                // 2h + 8h) = (136, 160). The grid spans 32h across and ends at 18h, where the page
                // bar starts.
                const Point corner(h / 2 + (i % 4) * 8 * h, 2 * h + (i / 4) * 8 * h);
                images[i] = env->addImage(Rect(corner, Size(8 * h, 8 * h)), this, -1, 0, true);
                images[i]->setScaleImage(true);
            }
            pageBar = env->addScrollBar(true, Rect(Point(h / 2, 18 * h), Size(32 * h, 3 * h / 2)), this, -1);
            // One step of the bar is one page of eight slots.
            pageBar->setSmallStep(1);
            pageBar->setLargeStep(1);

            const wchar_t* const captions[] = {L"Cancel", L"Select", L"Add Folder", L"Add Texture"};
            std::wstring texts[4];
            Size largest(0, 0);
            for (int i = 0; i < 4; ++i)
            {
                texts[i] = l10n::translateText(captions[i], localizer);
                const Size s = measureText(font, texts[i]);
                largest.Width = std::max(largest.Width, s.Width);
                largest.Height = std::max(largest.Height, s.Height);
            }
            // Every button gets the widest caption plus h and twice the tallest caption height, so
            // all four are the same size.
            const Size l(largest.Width + h, largest.Height * 2);
            // One row needs four buttons and five gaps of h/2 within 33h; with h = 16 that fails
            // once a button is wider than 122, and the window then grows by one row.
            const bool twoRows = 5 * h / 2 + 4 * l.Width > 33 * h;
            if (twoRows)
            {
                size.Height += l.Height + h / 2;
                setRelativePosition(Rect(centre.X - size.Width / 2, centre.Y - size.Height / 2,
                                         centre.X + size.Width / 2, centre.Y + size.Height / 2));
            }
            const Size area = getRelativePosition().getSize();
            // Buttons go right to left from the lower right: Cancel, Select, Add Folder, Add
            // Texture. In two rows, Cancel and Select take the upper row, and the other two start
            // again at the right edge of the lower row.
            Point corner(area.Width - h / 2 - l.Width, area.Height - h / 2 - l.Height);
            if (twoRows)
                corner.Y -= l.Height + h / 2;
            for (int i = 0; i < 4; ++i)
            {
                buttons[i] = env->addButton(Rect(corner, l), this, -1, texts[i].c_str());
                corner.X -= h / 2 + l.Width;
                if (twoRows && i == 1)
                    corner = Point(area.Width - l.Width - h / 2, corner.Y + h / 2 + l.Height);
            }

            // Select stays disabled until a slot showing a texture is clicked.
            buttons[1]->setEnabled(false);
            updateTextureList();
            updatePage();
        }

        CGuiVostrelTextureDialog::~CGuiVostrelTextureDialog()
        {
            // The file dialog is closed first so it stops sending to this dialog, and then the
            // hold on the filter is released.
            closeFileDialog();
            filter.reset();
        }

        void CGuiVostrelTextureDialog::setTextureFilter(ITextureFilter* newFilter)
        {
            filter.hold(newFilter);
            updateTextureList();
            updatePage();
        }

        void CGuiVostrelTextureDialog::updateTextureList()
        {
            // The list is rebuilt from the driver on every call, so textures loaded since the last
            // call appear; selectedTexture is left as it is.
            textures.clear();
            if (driver != nullptr)
            {
                for (irr::u32 i = 0; i < driver->getTextureCount(); ++i)
                {
                    irr::video::ITexture* texture = driver->getTextureByIndex(i);
                    if (texture != nullptr && (filter == nullptr || filter->accept(texture)))
                        textures.push_back(texture);
                }
            }
            // The page goes back to 0, and the last page is (count - 1) / 8: 17 textures give
            // pages 0 to 2.
            pageBar->setPos(0);
            pageBar->setMin(0);
            pageBar->setMax(
                static_cast<irr::s32>(static_cast<irr::u32>((static_cast<irr::u64>(textures.size()) - 1) / 8)));
        }

        void CGuiVostrelTextureDialog::updatePage()
        {
            // Slot i shows textures[page * 8 + i]. With 17 textures, page 2 puts texture 16 in
            // slot 0 and empties slots 1 to 7, clearing their tooltips too.
            const irr::s32 page = pageBar->getPos();
            for (irr::u32 i = 0; i < 8; ++i)
            {
                const irr::u64 index = static_cast<irr::u64>(page < 0 ? 0 : page) * 8 + i;
                if (!textures.empty() && page >= 0 && index < textures.size())
                {
                    irr::video::ITexture* texture = textures[static_cast<std::size_t>(index)];
                    images[i]->setImage(texture);
                    images[i]->setToolTipText(toWideString(texture->getName().getPath().c_str()).c_str());
                }
                else
                {
                    images[i]->setImage(nullptr);
                    images[i]->setToolTipText(L"");
                }
            }
        }

        void CGuiVostrelTextureDialog::draw()
        {
            if (!isVisible())
                return;
            CGuiVostrelWindow::draw();
            if (driver == nullptr)
                return;
            // The red tint marks the selected slot only while it still shows the selected texture;
            // after paging, that slot holds another texture and gets no tint, although
            // selectedTexture stays set.
            if (selectedImage != nullptr && selectedTexture != nullptr && selectedImage->getImage() == selectedTexture)
                driver->draw2DRectangle(irr::video::SColor(64, 255, 0, 0), selectedImage->getAbsoluteClippingRect());
            // The hover tint is skipped on the selected slot so the two tints do not stack.
            if (hoveredImage != nullptr && hoveredImage != selectedImage)
                driver->draw2DRectangle(irr::video::SColor(32, 128, 255, 0), hoveredImage->getAbsoluteClippingRect());
        }

        bool CGuiVostrelTextureDialog::isImage(const irr::gui::IGUIElement* element) const
        {
            // A linear search over the eight slots; a null element never matches.
            return element != nullptr && std::find(std::begin(images), std::end(images), element) != std::end(images);
        }

        void CGuiVostrelTextureDialog::openFileDialog(irr::s32 mode)
        {
            // Only one file dialog is open at a time, so an older one is closed and queued first.
            closeFileDialog();
            irr::io::IFileSystem* fs = Environment->getFileSystem();
            const std::string start = fs != nullptr ? fs->getWorkingDirectory().c_str() : "";
            // The file dialog is a child of the root element rather than of this dialog, and it
            // starts in the file system's working directory.
            fileDialog = adopt(new CGuiVostrelFileDialog(Environment, Environment->getRootGUIElement(), -1,
                                                         Rect(0, 0, 0, 0), fontManager, mode, start, localizer));
            // Mode 0, from Add Texture, picks a file and gets image extensions; mode 2, from Add
            // Folder, is read back in loadChosen as a folder choice.
            if (mode == 0)
                fileDialog->setFileExtensions({L".png", L".jpg", L".jpeg", L".bmp", L".tga", L".pcx", L".*"});
            fileDialog->centerWindow();
            fileDialog->setVisible(true);
            // Its file, folder and cancel events reach OnEvent through this receiver.
            fileDialog->setEventReceiver(this);
        }

        void CGuiVostrelTextureDialog::closeFileDialog()
        {
            if (fileDialog == nullptr)
                return;
            // The receiver is cleared first, so no later event from the file dialog reaches this
            // one.
            fileDialog->setEventReceiver(nullptr);
            fileDialog->setVisible(false);
            // It is queued rather than removed at once, because closeFileDialog runs inside
            // OnEvent while handling an event whose caller is the file dialog.
            addToDeletionQueue(fileDialog.get());
            fileDialog.reset();
        }

        void CGuiVostrelTextureDialog::loadChosen()
        {
            irr::io::IFileSystem* fs = Environment->getFileSystem();
            if (fs == nullptr || driver == nullptr)
                return;
            if (fileDialog->getMode() == 2)
            {
                const irr::io::path folder = fileDialog->getDirectoryName();
                // lastFolder is recorded even when entering the folder then fails.
                lastFolder = folder.c_str();
                // createFileList lists the working directory, so the folder is entered first; if
                // that fails, a warning is logged and nothing is loaded.
                CWorkingDirectoryGuard guard(fs);
                if (!guard.changeTo(folder))
                {
                    logMessage((L"CGuiVostrelTextureDialog: Cannot enter the folder \"" + toWideString(folder.c_str()) +
                                L"\"; nothing loaded.")
                                   .c_str(),
                               irr::ELL_WARNING);
                    return;
                }
                CHeld<irr::io::IFileList> list = adopt(fs->createFileList());
                if (list == nullptr)
                    return;
                // Each regular file is handed to the driver. getTexture adds whatever it can load
                // to the driver's textures, which updateTextureList then reads; files that are not
                // images simply do not appear.
                for (irr::u32 i = 0; i < list->getFileCount(); ++i)
                {
                    const std::string name = entryName(list->getFullFileName(i).c_str());
                    if (list->isDirectory(i) || !isRegularFile(name.c_str()))
                        continue;
                    driver->getTexture(name.c_str());
                }
                return;
            }
            // Otherwise a single file was chosen: lastFolder becomes its directory, and the file
            // is loaded only if it is a regular file.
            const irr::io::path file = fileDialog->getFileNameP();
            lastFolder = fs->getFileDir(file).c_str();
            if (isRegularFile(file.c_str()))
                driver->getTexture(file);
        }

        bool CGuiVostrelTextureDialog::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType != irr::EET_GUI_EVENT)
                return false;
            irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
            switch (event.GUIEvent.EventType)
            {
            case irr::gui::EGET_BUTTON_CLICKED:
                // buttons holds Cancel at 0, Select at 1, Add Folder at 2 and Add Texture at 3.
                if (caller == buttons[0])
                {
                    postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_CANCEL);
                    return true;
                }
                if (caller == buttons[1])
                {
                    // A click on Select with nothing selected is still consumed but posts nothing.
                    if (selectedTexture != nullptr)
                        postDialogEvent(this, Parent, irr::gui::EGET_MESSAGEBOX_OK);
                    return true;
                }
                if (caller == buttons[2])
                {
                    openFileDialog(2);
                    return true;
                }
                if (caller == buttons[3])
                {
                    openFileDialog(0);
                    return true;
                }
                return false;
            case irr::gui::EGET_SCROLL_BAR_CHANGED:
                // Returns false even for the page bar, so the change is not consumed here.
                if (caller == pageBar)
                    updatePage();
                return false;
            case irr::gui::EGET_ELEMENT_HOVERED:
            {
                // Only slots that show a texture become hovered, so empty slots get no tint and
                // cannot be selected; the event is still consumed for any slot.
                const bool image = isImage(caller);
                hoveredImage = image && static_cast<irr::gui::IGUIImage*>(caller)->getImage() != nullptr
                                   ? static_cast<irr::gui::IGUIImage*>(caller)
                                   : nullptr;
                return image;
            }
            case irr::gui::EGET_ELEMENT_LEFT:
                // Only leaving the hovered slot clears it; leaving any other element keeps the
                // hover.
                if (caller == nullptr || caller != hoveredImage)
                    return false;
                hoveredImage = nullptr;
                return true;
            case irr::gui::EGET_ELEMENT_FOCUSED:
                // Clicking a slot focuses it, and it becomes the selection only if it is the
                // hovered slot; because the hovered slot always shows a texture, Select is
                // enabled.
                if (caller != nullptr && caller == hoveredImage)
                {
                    selectedImage = hoveredImage;
                    selectedTexture = selectedImage->getImage();
                    buttons[1]->setEnabled(selectedTexture != nullptr);
                }
                return false;
            case irr::gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED:
                // Events from any element other than the open file dialog are ignored.
                if (fileDialog != nullptr && caller == fileDialog.get())
                    closeFileDialog();
                return false;
            case irr::gui::EGET_FILE_SELECTED:
            case irr::gui::EGET_DIRECTORY_SELECTED:
                if (fileDialog != nullptr && caller == fileDialog.get())
                {
                    // Order: load into the driver, rebuild the list (back to page 0), refill the
                    // slots, then queue the file dialog for deletion.
                    loadChosen();
                    updateTextureList();
                    updatePage();
                    closeFileDialog();
                }
                return false;
            default: return false;
            }
        }
    }
}

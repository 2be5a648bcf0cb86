/*
 * Tests the texture dialog. It pages a filtered list of driver textures through eight image slots,
 * selects the hovered image on focus, returns the selection through Ok, and adds textures from a
 * single file or a whole folder through a child file dialog. The fixture adds textures named tex_N
 * and installs a filter that offers only those, so picture files loaded from disk are counted
 * through the driver instead. Tests drive the dialog by sending it the events its children would
 * post. TearDown flushes the deletion queue, checks that the working directory is unchanged and
 * deletes any temporary folder.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <cstdlib>
#include <IGUIButton.h>
#include <IGUIImage.h>
#include <IGUIScrollBar.h>
#include "DialogFixture.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/dialogs/CGuiVostrelFileDialog.h"
#include "gui/dialogs/CGuiVostrelTextureDialog.h"
#include "gui/dialogs/ITextureFilter.h"
#include "helpers/StringHelpers.h"

using namespace vostrel;
using namespace vostrel::gui;
using irr::core::rect;

namespace
{
    // Offers the textures whose name contains "tex_".
    struct SNameFilter : ITextureFilter
    {
        bool accept(irr::video::ITexture* texture) override
        {
            // Matches on the texture's path, so the fixture's tex_N textures are offered, while
            // picture.png loaded from a folder is not.
            return std::string(texture->getName().getPath().c_str()).find("tex_") != std::string::npos;
        }
    };

    struct SLongLocalizer : SMarkingLocalizer
    {
        // Appends a long tail to every caption, so the dialog's buttons no longer fit on one row.
        std::wstring translate(const std::wstring& text, bool) override
        {
            return text + L" with a very long translation";
        }
    };
}

class TextureDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        // The filter is created here with one reference, which TearDown releases. startCwd records
        // the directory that the dialogs must leave as they found it.
        DialogFixture::SetUp();
        filter = new SNameFilter;
        startCwd = device->getFileSystem()->getWorkingDirectory();
    }
    void TearDown() override
    {
        // Flushing first removes whatever the test queued, before the filter is dropped and the
        // folder deleted.
        CGuiDeletionQueue::getInstance().flush();
        filter->drop();
        EXPECT_EQ(device->getFileSystem()->getWorkingDirectory(), startCwd);
        // Deletes the temporary folder made by makeFolder, when a test made one.
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
        DialogFixture::TearDown();
    }
    void addTextures(int count)
    {
        // The counter added runs across calls, so every texture gets a new name: calls with 3 and
        // then 2 add tex_0 to tex_2, then tex_3 and tex_4.
        for (int i = 0; i < count; ++i)
            device->getVideoDriver()->addTexture(irr::core::dimension2du(4, 4),
                                                 ("tex_" + std::to_string(added++)).c_str());
    }
    CGuiVostrelTextureDialog* make(vostrel::l10n::IL10n* l10n = nullptr)
    {
        // The dialog is built with the start folder "start". The filter is set only afterwards,
        // and the tests expect the offered list to follow it.
        auto* d = new CGuiVostrelTextureDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, "start", l10n);
        d->drop();
        d->setTextureFilter(filter);
        return d;
    }
    void pick(CGuiVostrelTextureDialog* d, irr::u32 image)
    {
        // Hover must come first, because only an image under the pointer takes the focus as a
        // selection.
        send(d, d->getImage(image), irr::gui::EGET_ELEMENT_HOVERED);
        send(d, d->getImage(image), irr::gui::EGET_ELEMENT_FOCUSED);
    }
    void toPage(CGuiVostrelTextureDialog* d, irr::s32 page)
    {
        // setPos only moves the bar; the dialog learns of the new page from the scroll-bar event
        // sent next.
        d->getPageBar()->setPos(page);
        send(d, d->getPageBar(), irr::gui::EGET_SCROLL_BAR_CHANGED);
    }
    void makeFolder()
    {
        char pattern[] = "/tmp/drozzle_texdialog_XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the new folder's path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(2, 2));
        image->fill(irr::video::SColor(255, 10, 20, 30));
        ASSERT_TRUE(driver->writeImageToFile(image, (folder + "/picture.png").c_str()));
        image->drop();
        // The folder ends up with three .png names, and only picture.png is a regular file:
        // pipe.png is a FIFO and inner.png a directory.
        ASSERT_EQ(mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
        ::mkdir((folder + "/inner.png").c_str(), 0700);
    }
    // The textures the driver holds whose name contains the text.
    int loadedNamed(const std::string& text) const
    {
        int n = 0;
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        // Counts by substring of the path, so the check holds whatever folder a file was loaded
        // from.
        for (irr::u32 i = 0; i < driver->getTextureCount(); ++i)
            if (std::string(driver->getTextureByIndex(i)->getName().getPath().c_str()).find(text) != std::string::npos)
                ++n;
        return n;
    }

    SNameFilter* filter = nullptr;
    int added = 0;
    std::string folder;
    irr::io::path startCwd;
};

TEST_F(TextureDialogTest, PagingByOfferedCount)
{
    struct SCase
    {
        int count;
        irr::s32 max;
        int lastPageShown;
    };
    // A page holds eight slots. 0 textures give max -1. 8 give one full page with max 0. 9 give
    // max 1 with one image on the last page. 17 give max 2, again with one image on page 2.
    const SCase cases[] = {{0, -1, 0}, {8, 0, 8}, {9, 1, 1}, {17, 2, 1}};
    int total = 0;
    for (const SCase& c : cases)
    {
        // The driver keeps its textures from case to case, so each case adds only the difference
        // needed to reach its count.
        addTextures(c.count - total);
        total = c.count;
        CGuiVostrelTextureDialog* d = make();
        EXPECT_EQ(d->getTextures().size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(d->getPageBar()->getMax(), c.max) << c.count;
        if (c.max > 0)
            toPage(d, c.max);
        int shown = 0;
        for (irr::u32 i = 0; i < 8; ++i)
        {
            const bool has = d->getImage(i)->getImage() != nullptr;
            shown += has ? 1 : 0;
            // A slot has a tooltip exactly when it shows a texture.
            EXPECT_EQ(std::wstring(d->getImage(i)->getToolTipText().c_str()).empty(), !has);
        }
        EXPECT_EQ(shown, c.lastPageShown) << c.count;
        // Select, button 1, stays disabled while nothing is selected.
        EXPECT_FALSE(d->getButton(1)->isEnabled());
        // Drawing runs over the paged view before the dialog is removed.
        env->drawAll();
        d->getParent()->remove();
    }
}

TEST_F(TextureDialogTest, SelectReturnsTheClickedTextureAfterPaging)
{
    addTextures(12);
    CGuiVostrelTextureDialog* d = make();
    // On page 0, slot 2 shows texture index 2.
    pick(d, 2);
    irr::video::ITexture* clicked = d->getTextures()[2];
    EXPECT_EQ(d->getSelectedTexture(), clicked);
    EXPECT_TRUE(d->getButton(1)->isEnabled());
    toPage(d, 1);
    // Page 1 starts at texture 8, so slot 2 now shows texture 10, while the selection still holds
    // texture 2.
    EXPECT_NE(d->getImage(2)->getImage(), clicked);
    EXPECT_EQ(d->getSelectedTexture(), clicked) << "the slot shows another texture now";
    toPage(d, 0);
    irr::video::ITexture* chosen = nullptr;
    recorder.onGuiEvent = [&](const irr::SEvent& e) {
        if (e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_OK)
            return false;
        auto* dialog = static_cast<CGuiVostrelTextureDialog*>(e.GUIEvent.Caller);
        chosen = dialog->getSelectedTexture();
        dialog->getParent()->remove();
        return true;
    };
    // Ok is clicked while page 1 is shown, so the result must come from the stored selection, not
    // from what slot 2 shows.
    toPage(d, 1);
    env->drawAll();
    const std::size_t before = rootChildren();
    click(d->getButton(1));
    // The handler captures the local chosen by reference, so it is cleared before the test ends.
    recorder.onGuiEvent = nullptr;
    EXPECT_EQ(chosen, clicked);
    EXPECT_EQ(rootChildren(), before - 1);
}

// Only the hovered image takes the focus as a selection: a focus event from another image (the
// keyboard's tab order, say) selects nothing, nor does one after the pointer left.
TEST_F(TextureDialogTest, OnlyTheHoveredImageIsSelectedByTheFocus)
{
    addTextures(3);
    CGuiVostrelTextureDialog* d = make();
    send(d, d->getImage(0), irr::gui::EGET_ELEMENT_HOVERED);
    send(d, d->getImage(1), irr::gui::EGET_ELEMENT_FOCUSED);
    // Fatal checks: a dialog that selects what nothing is hovering would not survive the next step.
    ASSERT_EQ(d->getSelectedTexture(), nullptr) << "image 1 was not under the pointer";
    // A selection would enable Select, and none has taken place yet.
    EXPECT_FALSE(d->getButton(1)->isEnabled());
    send(d, d->getImage(0), irr::gui::EGET_ELEMENT_LEFT);
    send(d, d->getImage(0), irr::gui::EGET_ELEMENT_FOCUSED);
    ASSERT_EQ(d->getSelectedTexture(), nullptr) << "the pointer had left image 0";
    pick(d, 2);
    EXPECT_EQ(d->getSelectedTexture(), d->getTextures()[2]);
    EXPECT_TRUE(d->getButton(1)->isEnabled());
}

TEST_F(TextureDialogTest, EmptyImagesAreNeverHoveredAndSelectNeedsATexture)
{
    addTextures(3);
    CGuiVostrelTextureDialog* d = make();
    // With 3 textures, slot 5 is empty, so it cannot be hovered and its focus selects nothing.
    pick(d, 5); // shows nothing
    EXPECT_EQ(d->getSelectedTexture(), nullptr);
    EXPECT_FALSE(d->getButton(1)->isEnabled());
    recorder.events.clear();
    // A click on the disabled Select is still absorbed but posts nothing, while Cancel posts a
    // Cancel event.
    EXPECT_TRUE(send(d, d->getButton(1), irr::gui::EGET_BUTTON_CLICKED));
    EXPECT_TRUE(recorder.results().empty()) << "no OK without a selected texture";
    EXPECT_TRUE(send(d, d->getButton(0), irr::gui::EGET_BUTTON_CLICKED));
    ASSERT_EQ(recorder.results().size(), 1u);
    EXPECT_EQ(recorder.results()[0].type, irr::gui::EGET_MESSAGEBOX_CANCEL);
}

TEST_F(TextureDialogTest, AddFolderLoadsRegularFilesOnlyAndClosesTheFileDialog)
{
    makeFolder();
    testsupport::CaptureLogger log;
    CGuiVostrelTextureDialog* d = make();
    // Button 2 opens a file dialog in mode 2, and the texture dialog keeps it reachable through
    // getFileDialog.
    EXPECT_TRUE(send(d, d->getButton(2), irr::gui::EGET_BUTTON_CLICKED));
    CGuiVostrelFileDialog* files = d->getFileDialog();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->getMode(), 2);
    // The extra reference lets the file dialog be inspected after it is queued for removal; the
    // drop at the end releases it.
    files->grab();
    files->setCurrentFolder(toWideString(folder));
    // Opening the FIFO for reading would block until a writer comes. A watcher that can open it
    // for writing has found a reader (the dialog) and, by opening, lets it go on: the test ends
    // either way and says so. Bounded: at most 200 tries, 10 ms apart, while the click runs.
    const std::string pipe = folder + "/pipe.png";
    // Both flags are atomic because the watcher thread and the test thread share them.
    std::atomic<bool> clickDone(false);
    std::atomic<bool> pipeOpened(false);
    std::thread watcher([&] {
        for (int i = 0; i < 200 && !clickDone; ++i)
        {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
            {
                pipeOpened = true;
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // The Select click runs the folder load on this thread while the watcher keeps trying the
    // FIFO.
    send(files, files->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED);
    clickDone = true;
    watcher.join();
    // pipeOpened set would mean a reader held the FIFO open, that is, the dialog tried to load it.
    EXPECT_FALSE(pipeOpened) << "the dialog opened the FIFO to load it as a picture";
    EXPECT_EQ(loadedNamed("picture.png"), 1);
    EXPECT_EQ(loadedNamed("pipe.png"), 0);
    EXPECT_EQ(loadedNamed("inner.png"), 0);
    EXPECT_EQ(d->getLastFolder(), folder);
    // Closing the file dialog clears the texture dialog's pointer and hides the file dialog. It
    // stays a child of root until the queue is flushed.
    EXPECT_EQ(d->getFileDialog(), nullptr);
    EXPECT_FALSE(files->isVisible());
    EXPECT_EQ(files->getParent(), root);
    CGuiDeletionQueue::getInstance().flush();
    EXPECT_EQ(files->getParent(), nullptr) << "removed once the queue ran";
    files->drop();
}

TEST_F(TextureDialogTest, AFolderThatCannotBeEnteredLoadsNothing)
{
    makeFolder();
    testsupport::CaptureLogger log;
    CGuiVostrelTextureDialog* d = make();
    const irr::u32 before = device->getVideoDriver()->getTextureCount();
    send(d, d->getButton(2), irr::gui::EGET_BUTTON_CLICKED);
    CGuiVostrelFileDialog* files = d->getFileDialog();
    files->setCurrentFolder(toWideString(folder + "/picture.png")); // a file, not a folder
    send(files, files->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED);
    EXPECT_EQ(device->getVideoDriver()->getTextureCount(), before) << "not the folder we were in either";
    // Exactly one warning is logged for the path that could not be entered as a folder.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, irr::ELL_WARNING);
}

TEST_F(TextureDialogTest, AddTextureLoadsTheChosenFileAndCancelLoadsNothing)
{
    makeFolder();
    CGuiVostrelTextureDialog* d = make();
    const irr::u32 before = device->getVideoDriver()->getTextureCount();
    // Button 3 opens the file dialog in mode 0.
    send(d, d->getButton(3), irr::gui::EGET_BUTTON_CLICKED);
    CGuiVostrelFileDialog* files = d->getFileDialog();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->getMode(), 0);
    send(files, files->getCancelButton(), irr::gui::EGET_BUTTON_CLICKED);
    // Cancel closes the file dialog and leaves the driver's texture count as it was.
    EXPECT_EQ(d->getFileDialog(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getTextureCount(), before);

    send(d, d->getButton(3), irr::gui::EGET_BUTTON_CLICKED);
    files = d->getFileDialog();
    files->setCurrentFolder(toWideString(folder));
    // The file is named in the name box, relative to the current folder set just before.
    files->getNameBox()->setText(L"picture.png");
    send(files, files->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED);
    EXPECT_EQ(loadedNamed("picture.png"), 1);
    // The last folder becomes the folder that held the chosen file.
    EXPECT_EQ(d->getLastFolder(), folder);
}

TEST_F(TextureDialogTest, RemovingTheDialogClosesItsOpenFileDialog)
{
    CGuiVostrelTextureDialog* d = make();
    send(d, d->getButton(2), irr::gui::EGET_BUTTON_CLICKED);
    CGuiVostrelFileDialog* files = d->getFileDialog();
    // The extra reference keeps the file dialog readable after its owner goes.
    files->grab();
    d->getParent()->remove(); // the texture dialog is gone
    // Removing the texture dialog hides its open file dialog.
    EXPECT_FALSE(files->isVisible());
    recorder.events.clear();
    send(files, files->getCancelButton(), irr::gui::EGET_BUTTON_CLICKED); // to the root now, not to freed memory
    // Exactly one result reaches the root's recorder.
    EXPECT_EQ(recorder.results().size(), 1u);
    CGuiDeletionQueue::getInstance().flush();
    EXPECT_EQ(files->getParent(), nullptr);
    files->drop();
}

TEST_F(TextureDialogTest, ButtonRowsAndCaptions)
{
    CGuiVostrelTextureDialog* one = make();
    EXPECT_STREQ(one->getText(), L"Select Texture");
    // With no localizer, the default size is 660 x 460.
    EXPECT_EQ(one->getRelativePosition().getSize(), (irr::core::dimension2d<irr::s32>(33 * 20, 23 * 20)));
    auto x = [](CGuiVostrelTextureDialog* d, int i) {
        return d->getButton(i)->getRelativePosition().UpperLeftCorner.X;
    };
    auto y = [](CGuiVostrelTextureDialog* d, int i) {
        return d->getButton(i)->getRelativePosition().UpperLeftCorner.Y;
    };
    // One row, left to right: Add Texture, Add Folder, Select, Cancel.
    EXPECT_LT(x(one, 3), x(one, 2));
    EXPECT_LT(x(one, 2), x(one, 1));
    EXPECT_LT(x(one, 1), x(one, 0));
    // Cancel and Add Texture share one Y, so all four buttons stand on one row.
    EXPECT_EQ(y(one, 0), y(one, 3));

    SLongLocalizer l10n;
    CGuiVostrelTextureDialog* two = make(&l10n);
    // The long captions make the dialog taller than the default 460.
    EXPECT_GT(two->getRelativePosition().getHeight(), 23 * 20);
    // Select, Cancel above Add Texture, Add Folder.
    EXPECT_EQ(y(two, 0), y(two, 1));
    EXPECT_EQ(y(two, 2), y(two, 3));
    EXPECT_GT(y(two, 2), y(two, 0));
    EXPECT_LT(x(two, 1), x(two, 0));
    EXPECT_LT(x(two, 3), x(two, 2));
    // Every button still ends within the taller dialog's height.
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(two->getButton(i)->getRelativePosition().LowerRightCorner.Y, two->getRelativePosition().getHeight());
}

TEST_F(TextureDialogTest, FactoryCreatesItVisibleAndFocused)
{
    CGuiElementFactory factory(env, nullptr, nullptr);
    // The factory gives the dialog ID 9 and uses "/some/where" as its last folder. Its type name
    // is the same VostrelWindow that the message box reports.
    CGuiVostrelTextureDialog* d = factory.addTextureDialog(nullptr, 9, "/some/where");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getID(), 9);
    EXPECT_EQ(d->getLastFolder(), "/some/where");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(env->getFocus(), d);
    EXPECT_STREQ(d->getTypeName(), "VostrelWindow");
}

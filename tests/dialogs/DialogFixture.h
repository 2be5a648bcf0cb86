#pragma once
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "gui/StubFont.h"
#include "helpers/Log.h"
#include "l10n/IL10n.h"
#include "support/CaptureLogger.h"

// What reached the device's receiver (everything the GUI root hands on), with a hook that runs
// inside the event, as a program's receiver would.
struct SEventRecorder : irr::IEventReceiver
{
    struct SGuiEvent
    {
        irr::gui::EGUI_EVENT_TYPE type;
        irr::gui::IGUIElement* caller;
        irr::gui::IGUIElement* element;
    };
    bool OnEvent(const irr::SEvent& event) override
    {
        if (event.EventType != irr::EET_GUI_EVENT)
            return false;
        events.push_back({event.GUIEvent.EventType, event.GUIEvent.Caller, event.GUIEvent.Element});
        if (onGuiEvent)
            return onGuiEvent(event);
        return false;
    }
    // The events of the given types only (the environment also reports focus and hover).
    std::vector<SGuiEvent> ofTypes(std::initializer_list<irr::gui::EGUI_EVENT_TYPE> types) const
    {
        std::vector<SGuiEvent> found;
        for (const SGuiEvent& e : events)
            for (irr::gui::EGUI_EVENT_TYPE t : types)
                if (e.type == t)
                    found.push_back(e);
        return found;
    }
    std::vector<SGuiEvent> results() const
    {
        return ofTypes({irr::gui::EGET_MESSAGEBOX_OK, irr::gui::EGET_MESSAGEBOX_CANCEL, irr::gui::EGET_MESSAGEBOX_YES,
                        irr::gui::EGET_MESSAGEBOX_NO, irr::gui::EGET_FILE_SELECTED,
                        irr::gui::EGET_FILE_CHOOSE_DIALOG_CANCELLED, irr::gui::EGET_ELEMENT_CLOSED,
                        irr::gui::EGET_BUTTON_CLICKED});
    }
    std::vector<SGuiEvent> events;
    std::function<bool(const irr::SEvent&)> onGuiEvent;
};

// A localizer that marks every text it translates: "[text]".
struct SMarkingLocalizer : vostrel::l10n::IL10n
{
    const std::wstring& getDefaultLanguage() override { return language; }
    void addLanguage(const std::wstring&, const std::string&) override {}
    std::vector<std::wstring> getLanguages() override { return {language}; }
    void setLanguage(const std::wstring&) override {}
    const std::wstring& getLanguage() override { return language; }
    void localizeElement(irr::gui::IGUIElement*, bool) override {}
    void excludeElement(irr::gui::IGUIElement*) override {}
    void excludeElementType(irr::gui::EGUI_ELEMENT_TYPE) override {}
    void noOperation() override {}
    void setCustomLocalizer(irr::s32, vostrel::l10n::ICustomLocalizer*) override {}
    std::wstring translate(const std::wstring& text, bool) override { return L"[" + text + L"]"; }
    std::wstring getDefaultText(const std::wstring& text) override { return text; }
    void restoreElement(irr::gui::IGUIElement*) override {}
    std::wstring language = L"Marked";
};

// A null device of 800 x 600 with a stub skin font (8 pixels per character, 20 high: h = 20)
// and the recorder as its receiver.
class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(800, 600), 32, false, false, false,
                                   &recorder);
        ASSERT_NE(device, nullptr);
        env = device->getGUIEnvironment();
        root = env->getRootGUIElement();
        font = new CStubFont(20);
        env->getSkin()->setFont(font);
    }
    void TearDown() override
    {
        recorder.onGuiEvent = nullptr;
        if (font)
            font->drop();
        if (device)
            device->drop();
    }

    // A left click (press and release) at the centre of the element, through the environment.
    void click(irr::gui::IGUIElement* element)
    {
        const irr::core::position2d<irr::s32> at = element->getAbsoluteClippingRect().getCenter();
        irr::SEvent e;
        e.EventType = irr::EET_MOUSE_INPUT_EVENT;
        e.MouseInput.X = at.X;
        e.MouseInput.Y = at.Y;
        e.MouseInput.Wheel = 0.f;
        e.MouseInput.ButtonStates = irr::EMBSM_LEFT;
        e.MouseInput.Shift = false;
        e.MouseInput.Control = false;
        e.MouseInput.Event = irr::EMIE_MOUSE_MOVED;
        env->postEventFromUser(e);
        e.MouseInput.Event = irr::EMIE_LMOUSE_PRESSED_DOWN;
        env->postEventFromUser(e);
        e.MouseInput.ButtonStates = 0;
        e.MouseInput.Event = irr::EMIE_LMOUSE_LEFT_UP;
        env->postEventFromUser(e);
    }

    // Sends a GUI event of the type from the caller straight to the element.
    static bool send(irr::gui::IGUIElement* to, irr::gui::IGUIElement* caller, irr::gui::EGUI_EVENT_TYPE type)
    {
        irr::SEvent e;
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = type;
        return to->OnEvent(e);
    }

    // Counts the elements of the tree below the root (modal screens included).
    std::size_t rootChildren() const { return root->getChildren().size(); }

    SEventRecorder recorder;
    irr::IrrlichtDevice* device = nullptr;
    irr::gui::IGUIEnvironment* env = nullptr;
    irr::gui::IGUIElement* root = nullptr;
    CStubFont* font = nullptr;
};

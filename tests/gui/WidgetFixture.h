#pragma once
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "StubFont.h"

// A null device of 800 x 600 pixels whose skin font is a stub font (8 pixels per character,
// FontHeight pixels high), and an empty attribute set on request.
class WidgetFixture : public ::testing::Test
{
protected:
    explicit WidgetFixture(irr::u32 fontHeight = 20) : FontHeight(fontHeight) {}

    void SetUp() override
    {
        Device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(800, 600));
        ASSERT_NE(Device, nullptr);
        Env = Device->getGUIEnvironment();
        Root = Env->getRootGUIElement();
        Font = new CStubFont(FontHeight);
        Env->getSkin()->setFont(Font);
    }
    void TearDown() override
    {
        for (irr::io::IAttributes* a : Attributes)
            a->drop();
        if (Font)
            Font->drop();
        if (Device)
            Device->drop();
    }

    irr::io::IAttributes* makeAttributes()
    {
        irr::io::IAttributes* a = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
        Attributes.push_back(a);
        return a;
    }

    // A plain element of the given size at the top left corner of the root, as a parent.
    irr::gui::IGUIElement* addArea(irr::s32 width, irr::s32 height)
    {
        return Env->addTab(irr::core::rect<irr::s32>(0, 0, width, height));
    }

    irr::u32 FontHeight;
    irr::IrrlichtDevice* Device = nullptr;
    irr::gui::IGUIEnvironment* Env = nullptr;
    irr::gui::IGUIElement* Root = nullptr;
    CStubFont* Font = nullptr;
    std::vector<irr::io::IAttributes*> Attributes;
};

// Counts the destructions of the elements it is attached to (as a child that dies with them).
struct SDestructionProbe : irr::gui::IGUIElement
{
    SDestructionProbe(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, int* counter)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, parent, -1, irr::core::rect<irr::s32>(0, 0, 1, 1)),
          Counter(counter)
    {}
    ~SDestructionProbe() override { ++*Counter; }
    int* Counter;
};

#pragma once
#include <gtest/gtest.h>
#include <irrlicht.h>
#include "StubFont.h"

// A null device of 800 x 600 pixels whose skin font is a stub font (8 pixels per character,
// `fontHeight` pixels high), and an empty attribute set on request.
class WidgetFixture : public ::testing::Test
{
protected:
    explicit WidgetFixture(irr::u32 newFontHeight = 20) : fontHeight(newFontHeight) {}

    void SetUp() override
    {
        device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(800, 600));
        ASSERT_NE(device, nullptr);
        env = device->getGUIEnvironment();
        root = env->getRootGUIElement();
        font = new CStubFont(fontHeight);
        env->getSkin()->setFont(font);
    }
    void TearDown() override
    {
        for (irr::io::IAttributes* a : attributes)
            a->drop();
        if (font)
            font->drop();
        if (device)
            device->drop();
    }

    irr::io::IAttributes* makeAttributes()
    {
        irr::io::IAttributes* a = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
        attributes.push_back(a);
        return a;
    }

    // A plain element of the given size at the top left corner of the root, as a parent.
    irr::gui::IGUIElement* addArea(irr::s32 width, irr::s32 height)
    {
        return env->addTab(irr::core::rect<irr::s32>(0, 0, width, height));
    }

    irr::u32 fontHeight;
    irr::IrrlichtDevice* device = nullptr;
    irr::gui::IGUIEnvironment* env = nullptr;
    irr::gui::IGUIElement* root = nullptr;
    CStubFont* font = nullptr;
    std::vector<irr::io::IAttributes*> attributes;
};

// Counts the destructions of the elements it is attached to (as a child that dies with them).
struct SDestructionProbe : irr::gui::IGUIElement
{
    SDestructionProbe(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, int* newCounter)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, parent, -1, irr::core::rect<irr::s32>(0, 0, 1, 1)),
          counter(newCounter)
    {}
    ~SDestructionProbe() override { ++*counter; }
    int* counter;
};

#pragma once
#include <string>
#include "command/ICommand.h"
#include "helpers/CHeld.h"
#include "event/IGuiEventHandler.h"

namespace irr
{
    namespace video
    {
        class IVideoDriver;
    }
    namespace scene
    {
        class ISceneManager;
    }
    namespace gui
    {
        class IGUIEnvironment;
        class IGUIElement;
    }
}

namespace vostrel
{
    namespace data
    {
        class IDataHub;
    }
    namespace l10n
    {
        class IL10n;
    }

    namespace command
    {
        class ICommandStack;

        // The main menu: fills the two player panels from the settings (and writes them back when
        // destroyed), and starts a game of two people, a person against the computer, two computers
        // (the panels' computer check boxes decide) or the replay of the last game. Each way of
        // playing parks the menu in the stash and pushes its commands; the game's scene brings the
        // menu back when it ends.
        class CMenuMain : public ICommand, public event::IGuiEventHandler
        {
        public:
            CMenuMain(data::IDataHub* newHub, ICommandStack* newStack);
            ~CMenuMain() override;

            bool OnEvent(const irr::SEvent& event) override;
            void step() override;
            bool wantsEvents() override { return true; }
            void onRestored() override;

            bool onButtonClicked(const irr::SEvent::SGUIEvent& event) override;
            bool onCheckboxChanged(const irr::SEvent::SGUIEvent& event) override;
            bool onComboBoxChanged(const irr::SEvent::SGUIEvent& event) override;

            void showMenu(bool show);

        private:
            // The panel of player 1 or 2; its name field shows the player's default name in the
            // current language until a name is typed, and "setup.xml" keeps the default as
            // defaultPlayerName gives it.
            void readPanel(irr::gui::IGUIElement* panel, const char* nameKey, const char* aiKey, const char* levelKey,
                           irr::u8 playerId);
            void writePanel(irr::gui::IGUIElement* panel, const char* nameKey, const char* aiKey, const char* levelKey,
                            irr::u8 playerId);
            // Whether the panel's name field shows the player's default name (or nothing), in the
            // current language.
            bool showsDefaultName(irr::gui::IGUIElement* panel, irr::u8 playerId);
            void updateReplayButton();
            void hideTurnIndicators();
            irr::gui::IGUIElement* find(const std::string& name, irr::s32 type);

            irr::video::IVideoDriver* driver;
            irr::scene::ISceneManager* sceneManager;
            irr::gui::IGUIEnvironment* gui;
            irr::gui::IGUIElement* tabMenuButtons;
            irr::gui::IGUIElement* tabPlayer1;
            irr::gui::IGUIElement* tabPlayer2;
            irr::gui::IGUIElement* tabBackground;
            irr::gui::IGUIElement* tabResult;
            irr::gui::IGUIElement* findServerTab;
            irr::gui::IGUIElement* logoImage;
            irr::gui::IGUIElement* serverWaiting;
            data::IDataHub* hub;
            CHeld<l10n::IL10n> localizer;
            ICommandStack* stack;
            // "Quit" was clicked: the program ends at this step, which draws nothing more.
            bool quitting = false;
        };
    }
}

#pragma once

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
        class CCommandGameScene;
        class ICommandStack;

        // The game's scene command over the hub's scene manager, GUI environment, video driver,
        // scene renderer, device timer and audio interface (each missing one stays null), with
        // the given stack and localizer.
        // Ownership: the caller owns the one reference of the returned command. The scene borrows
        // the hub's services, the stack and the localizer: they must outlive it.
        CCommandGameScene* createGameScene(data::IDataHub* hub, ICommandStack* stack, l10n::IL10n* localizer);
    }
}

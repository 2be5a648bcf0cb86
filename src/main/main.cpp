#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "main/initApplication.h"
#include "game/initGame.h"

int main(int, char**)
{
    vostrel::setAppName("Drozzle_Shader");
    vostrel::setAppFolder("Drozzle");
    vostrel::setAppSubFolder("Drozzle");
    vostrel::setAppVersion("0.1");
    vostrel::setDataArchiveName("Drozzle.dat");

    vostrel::CMainClass mainObject;
    vostrel::initApplication(&mainObject);
    vostrel::initGame(&mainObject);

    while (mainObject.run())
    {
    }
    return 0;
}

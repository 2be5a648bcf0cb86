#include "main/AppStrings.h"

int main(int, char**)
{
    vostrel::setAppName("Drozzle_Shader");
    vostrel::setAppFolder("Drozzle");
    vostrel::setAppSubFolder("Drozzle");
    vostrel::setAppVersion("0.1");
    vostrel::setDataArchiveName("Drozzle.dat");
    return 0;
}

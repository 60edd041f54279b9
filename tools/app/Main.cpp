/*
 * Installs crash reporting first, then returns the application's own main status.
 */
#include "application/TarnOMBILibrarianApplication.h"
#include "common/CrashReport.h"

int main (int argc, char* argv[])
{
    tarnombi::installCrashReport ("tarnombi-librarian");
    return TarnOMBILibrarianApplication::main (argc, argv);
}

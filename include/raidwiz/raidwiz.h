// Everything a host program of the wizard library uses: the four wizards and the settings it
// gives before calling them (raidwiz/TandoWiz.h), and the window-system seam that its own front
// end implements (raidwiz/ui/FrontEnd.h) and drives (raidwiz/ui/Sheet.h and what it includes).
//
//   find_package(RaidWizTando) ... target_link_libraries(host PRIVATE RaidWizTando::RaidWizTando)
//   pkg-config --cflags --libs raidwiztando
#pragma once

#include "raidwiz/TandoWiz.h"
#include "raidwiz/ui/FrontEnd.h"
#include "raidwiz/ui/Sheet.h"
#include "raidwiz/ui/Styles.h"
#include "raidwiz/version.h"

// playerquib: plays one .quib document.
#include "app/entry.h"

int main(int argc, char** argv) { return quib::runPlayer(argc, argv); }

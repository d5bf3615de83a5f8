// Resource and command numbers shared by notes.cpp and notes.rc.
#pragma once

#define kNotesIcon 1
#define kNotesMenu 100
#define kNotesKeys 101
#define kAboutDialog 200
#define kCommandNew 1001
#define kCommandOpen 1002
#define kCommandSave 1003
#define kCommandExit 1004
#define kCommandHelp 1005
#define kCommandAbout 1006

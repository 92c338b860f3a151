/*
 * Holds the wording and layout of the help as constant tables and finds an entry by its code. The
 * tables are built from the bottom up: fixed pieces and key lines go into pages, pages into the
 * topics of TOPICS, and item lists into the menus of MENUS. FINDHELPMENU looks a code up by its
 * position in MENUS, FINDPAGETOPIC by comparing it with the codes stored in TOPICS. The code in a
 * menu item's OPENS leads on to the next menu or topic. The views and spans point at literals and
 * arrays with static storage, so a returned entry stays valid for the whole run and is not the
 * caller's to free.
 */
#include "help/helptexts.h"

#include <algorithm>
#include <iterator>

namespace {

// ==== Footers ====

constexpr std::string_view PICKFOOTER = "     Hit F1 for main menu help, or Esc quits.    ";
// Topic 37, Print A File, is the one topic that takes this footer in place of ITEMFOOTER.
constexpr std::string_view PRINTFOOTER = "      Hit F1 for more help, or Esc quits.     ";
// The blanks on both sides are part of the layout: 49 characters from HELPFOOTERCOL 16 end at
// column 64, the last one inside the frame, whose right edge is column 65. A longer footer would
// run into the frame. It names Esc alone because the topic that uses it has the key set RAWESC,
// where F1 is ignored.
constexpr std::string_view RETURNFOOTER = "               Hit ESC to return                 ";
constexpr std::string_view MAINFOOTER = " Choose a menu name for further help - Esc quits ";
// Shared by the six help menus other than the main one.
constexpr std::string_view OVERVIEWFOOTER = " Choose a menu option for further help Esc quits ";
// For the first of the two cursor movement pages; BACKFOOTER belongs to the second. With a third
// page, the middle one would need a footer naming both keys.
constexpr std::string_view MOREFOOTER = "            PgDn more, ESC to quit.              ";
constexpr std::string_view BACKFOOTER = "            PgUp more, ESC to quit.              ";
// For the editor topics of a single page, where there is nothing to turn to.
constexpr std::string_view CONTINUEFOOTER = "           Hit ESC to continue . . .             ";

// ==== The File menu's items ====

constexpr HELPSPOT LOADPATH[] = {{0, 11, "C:\\BATCH\\MENUS.SCR", SHADE::HIGH}};

// The first page is full: its 11 lines take rows 9 to 19, and 19 is HELPLASTROW. Its last line has
// to mention PgDn because ITEMFOOTER does not. On the second page the three empty lines keep rows
// 10 to 12 free, and LOADPATH is centred on row 11 between them; adding or removing a prose line
// above that gap means moving the row in LOADPATH too.
constexpr HELPPAGE LOADPAGES[] = {
    {"Load asks for the name of a screen file and\n"
     "makes it the screen file in use. Add, Edit,\n"
     "Delete and View all of the Screens menu then\n"
     "work on that file; Copy names its own files.\n"
     "\n"
     "A bare name is looked for in the current\n"
     "directory. A name that is not found is\n"
     "reported: Esc gives up, any other key asks\n"
     "again. The file joins the pick list.\n"
     "\n"
     "PgDn shows how to give a full path."},
    {.TEXT = "A full path names the drive and directory:\n"
             "\n"
             "\n"
             "\n"
             "VORNAX changes to that directory and checks\n"
             "that the file exists there. A directory that\n"
             "does not exist is reported and the name is\n"
             "asked for again. Afterwards the current\n"
             "directory is the one you were in before.",
     .SPOTS = LOADPATH},
};

// The literals of a page join into one string with no commas between them. The "\n" at the end of
// each is what starts the next row, so leaving one out runs two lines together and moves all later
// lines up.
constexpr HELPPAGE PICKSCREENPAGE[] = {
    {"Pick lists the screen files loaded before, up\n"
     "to the last ten. Up and Down move the bar and\n"
     "Enter makes the file under it the screen file\n"
     "in use; its screens are counted in its own\n"
     "directory. Esc leaves the list.\n"
     "\n"
     "With Options > Generate pick file ON the\n"
     "sequence of the list is saved in VORNAX.PCK\n"
     "when VORNAX ends, and read again at the next\n"
     "start."}};

// The closing "}}" ends the page and then the array. A second page would follow as another braced
// entry, and the span in TOPICS takes its length from the array, so no count has to be changed.
constexpr HELPPAGE NEWFILEPAGE[] = {
    {"New file asks for the name of a screen file\n"
     "to start. A new name is created as an empty\n"
     "file of 0 bytes; it becomes the screen file\n"
     "in use and joins the pick list. Screens >\n"
     "Add then gives it its first screen.\n"
     "\n"
     "An existing name asks whether to go on: Y\n"
     "replaces the file with a copy of Vornax.seg\n"
     "from the current directory, N asks for\n"
     "another name."}};

constexpr HELPPAGE WRITETOPAGE[] = {
    {"Write to duplicates the screen file in use\n"
     "under the path and name you give. A bare\n"
     "name is written beside the file in use,\n"
     "which stays the file in use.\n"
     "\n"
     "Without a file in use, or when the file in\n"
     "use is gone from its directory, nothing is\n"
     "written and VORNAX says so."}};

constexpr HELPPAGE DIRECTORYPAGE[] = {
    {"Directory asks for a file mask; it starts as\n"
     "the current directory and *.*. The files that\n"
     "match are listed in a wide window, three\n"
     "columns of names in sorted order, with the\n"
     "number of files found.\n"
     "\n"
     "More than 65 names fill further pages: PgDn\n"
     "and PgUp turn them. Directories and hidden\n"
     "files are not listed. Esc closes the window."}};

// A backslash is doubled in the source but takes one column on the screen, which matters when a
// line's width is counted: "D:\\BATCH" shows as 8 characters.
constexpr HELPPAGE CHANGEDIRPAGE[] = {
    {"Change dir asks for the path of a directory;\n"
     "it starts as the current one. A drive may\n"
     "lead the path, as in D:\\BATCH.\n"
     "\n"
     "VORNAX makes sure the directory exists before\n"
     "it changes to it. A path that does not exist\n"
     "is reported and asked for again; Esc keeps\n"
     "the current directory.\n"
     "\n"
     "Commands and files are then found there."}};

// The two widest lines here have 46 characters, so from column 17 they end at column 62.
// HELPTEXTWIDTH allows 48, which ends at column 64. With 11 lines the page has no row left, so
// more text would need a second page.
constexpr HELPPAGE OSSHELLPAGE[] = {
    {"Os shell asks for a DOS command and runs it on\n"
     "a cleared screen, then waits for a key so that\n"
     "its output can be read.\n"
     "\n"
     "An empty command starts a shell instead:\n"
     "COMSPEC, else SHELL, else /bin/sh. Type Exit\n"
     "to come back to VORNAX.\n"
     "\n"
     "The command runs in the current directory,\n"
     "through COMSPEC when it is set, else through\n"
     "VORNAX's own command interpreter."}};

// ==== The Screens menu's items ====

constexpr HELPPAGE ADDSCREENPAGE[] = {
    {"Add starts the screen generator on a cleared\n"
     "screen. Paint with the keys; F10 opens the\n"
     "command menu, whose Save this screen appends\n"
     "the screen to the screen file in use.\n"
     "\n"
     "Without a file in use the Load prompt asks\n"
     "for one first. The first screen of a new,\n"
     "empty file is added this way and becomes its\n"
     "template, screen 0; the next get 1, 2, ...\n"
     "\n"
     "A file holds up to 255 screens."}};

// The sentence about the Load prompt also stands on the pages for Add, Delete and View all; a
// change in that behaviour has to be made on all four.
constexpr HELPPAGE EDITSCREENPAGE[] = {
    {"Edit asks for the number of a screen of the\n"
     "file in use and opens that screen in the\n"
     "screen generator; 0 is the template. Save\n"
     "this screen in the F10 menu writes it back\n"
     "in its place.\n"
     "\n"
     "Without a file in use the Load prompt asks\n"
     "for one first. A number the file does not\n"
     "have is reported and asked for again; 100\n"
     "leaves at once."}};

// The number 100 as the way out is also given on the page for Edit, so the two texts go together.
constexpr HELPPAGE DELETESCREENPAGE[] = {
    {"Delete asks for the number of a screen of the\n"
     "file in use, shows that screen and asks\n"
     "whether it is the right one. Y replaces it by\n"
     "a blank screen, so the file keeps its length\n"
     "and later screens keep their numbers.\n"
     "\n"
     "Without a file in use the Load prompt asks\n"
     "for one first; 100 leaves at once."}};

constexpr HELPPAGE VIEWSCREENSPAGE[] = {
    {"View all shows all screens of the file in use\n"
     "one after another, from the first one, the\n"
     "template. Each is labelled at the bottom\n"
     "left. Any key shows the next screen; Esc\n"
     "stops.\n"
     "\n"
     "Without a file in use the Load prompt asks\n"
     "for one first."}};

// Uses all 11 rows, 9 to 19. Any addition must replace something or go on a new page.
constexpr HELPPAGE COPYSCREENPAGE[] = {
    {"Copy asks for a source file, a destination\n"
     "file and the number of a screen, and adds\n"
     "that screen of the source to the end of the\n"
     "destination. An empty destination gets it as\n"
     "its template.\n"
     "\n"
     "Both names may be full paths, such as\n"
     "C:\\BATCH\\MENUS.SCR; a bare name is looked\n"
     "for in the current directory. Both files\n"
     "must exist. The screen file in use stays as\n"
     "it was."}};

// ==== The Edit menu's items ====

constexpr HELPPAGE EDITFILEPAGE[] = {
    {"Edit file in editor goes back to the editor\n"
     "on the batch file being edited; the first\n"
     "time it starts on NONAME.BAT in the current\n"
     "directory.\n"
     "\n"
     "When the editor's file was changed and not\n"
     "saved, it is saved first.\n"
     "\n"
     "Esc at the menu bar or in a pull-down also\n"
     "enters the editor; F10 there leaves it."}};

// That .BAT is assumed when no extension is typed is repeated on the pages for begin, delete, run
// and print; keep the five in step.
constexpr HELPPAGE LOADBATCHPAGE[] = {
    {"Load a batch file asks for a name and opens\n"
     "that file in the editor. The file must\n"
     "exist; without an extension .BAT is assumed.\n"
     "A full path may be given.\n"
     "\n"
     "Changes not yet saved to the file edited\n"
     "before are offered for saving first. The\n"
     "file joins the pick list of batch files."}};

// The paragraph on VORNAX.PCK is the same as on the page for picking screen files, and
// PICKSAVEPAGE describes the setting behind it. The three texts have to agree.
constexpr HELPPAGE PICKBATCHPAGE[] = {
    {"Pick batch file lists the batch files edited\n"
     "before, up to the last ten. Up and Down move\n"
     "the bar and Enter edits the file under it\n"
     "again; Esc leaves the list.\n"
     "\n"
     "With Options > Generate pick file ON the\n"
     "sequence of the list is saved in VORNAX.PCK\n"
     "when VORNAX ends, and read again at the next\n"
     "start."}};

constexpr HELPPAGE BEGINBATCHPAGE[] = {
    {"Begin editing a new batch file asks for a\n"
     "name and starts the editor on an empty text;\n"
     "without an extension .BAT is assumed.\n"
     "\n"
     "When a file of that name exists, VORNAX asks\n"
     "whether to go on: Y deletes the old file\n"
     "first, N asks for another name.\n"
     "\n"
     "^K S in the editor writes the new file."}};

constexpr HELPPAGE DELETEBATCHPAGE[] = {
    {"Delete a batch file asks for a name and\n"
     "deletes that file. Without an extension .BAT\n"
     "is assumed; a full path may be given.\n"
     "\n"
     "A name that is not found is reported: Esc\n"
     "gives up, any other key asks again.\n"
     "\n"
     "The file in the editor is not protected, and\n"
     "a deleted file cannot be brought back."}};

constexpr HELPPAGE RUNBATCHPAGE[] = {
    {"Run a batch file asks for a name and runs the\n"
     "file on a cleared screen through the command\n"
     "interpreter, then waits for a key. Without an\n"
     "extension .BAT is assumed.\n"
     "\n"
     "A file that is neither a batch file nor a\n"
     "program is reported by DOS.\n"
     "\n"
     "The file runs as it is on disk: save the\n"
     "editor's changes first."}};

// This topic gets PRINTFOOTER, whose wording differs from ITEMFOOTER, but its key set is still
// ITEM, so F1 and Esc act as on the other item pages.
constexpr HELPPAGE PRINTBATCHPAGE[] = {
    {"Print a batch file asks for a name and prints\n"
     "the file as it is on disk, not the editor's\n"
     "text. Without an extension .BAT is assumed.\n"
     "\n"
     "Labels are printed emphasised. After every 58\n"
     "lines the page number and the file's name end\n"
     "the page. Esc stops the printing.\n"
     "\n"
     "The printer is LPT1; DOS_LPT1 says where its\n"
     "output goes."}};

constexpr HELPPAGE SAVEBATCHPAGE[] = {
    {"Save file in editor writes the editor's text\n"
     "to its file without entering the editor.\n"
     "\n"
     "The word SAVE beside the selection bar of\n"
     "this item shows that the text has changes\n"
     "not yet saved; it goes away once they are.\n"
     "\n"
     "With Options > Auto back-up ON the old file\n"
     "is kept as .BAK."}};

// ==== The Menu menu's items ====

constexpr HELPPAGE MENUDATAPAGE[] = {
    {"Enter data for menu edits your personal menu\n"
     "in VxMenu.dta in the current directory: a\n"
     "title and up to fourteen rows, each a key to\n"
     "type and the item text the menu shows.\n"
     "\n"
     "The first time the fields are empty. Numbers\n"
     "are recommended as keys: CustMenu.bat then\n"
     "needs the labels :1, :2, ... for them."}};

// The names VxMenu.dta and CustMenu.bat recur on the neighbouring pages of this menu, so renaming
// a file means searching all of them.
constexpr HELPPAGE RUNMENUPAGE[] = {
    {"Run personalized menu starts VXMENU, which\n"
     "shows your menu in graphics and runs\n"
     "CustMenu.bat with the key you type, until\n"
     "the answer is empty.\n"
     "\n"
     "The data file VxMenu.dta and the batch file\n"
     "CustMenu.bat must be in the current\n"
     "directory. VXMENU itself is looked for there,\n"
     "then beside VORNAX, then on the PATH."}};

// The limit of 14 keys here goes with the "up to fourteen rows" on the page for entering menu
// data. The first page ends at row 18 and points to PgDn, since the footer of this topic does not;
// the second fills rows 9 to 19. The leading blanks before GOTO are kept as written and indent the
// example.
constexpr HELPPAGE CHECKMENUPAGES[] = {
    {"Check menu batch file lists all labels of\n"
     "CustMenu.bat in the order of the file. A\n"
     "numeric label is listed by its number, any\n"
     "other by its first letter (:END as E).\n"
     "\n"
     "The file is OK when it has at least as many\n"
     "numeric labels as your menu has keys. Only\n"
     "the counts are compared, not the names.\n"
     "\n"
     "PgDn shows which keys and labels to use."},
    {"Use only numbers as the keys of your menu,\n"
     "1 to 14, and give CustMenu.bat one numeric\n"
     "label for each of them, :1 to :14. Labels\n"
     "that are not numbers are not counted.\n"
     "\n"
     "VXMENU runs CustMenu.bat with the typed key\n"
     "as %1, so the file can begin with\n"
     "\n"
     "        GOTO %1\n"
     "\n"
     "and each label then holds what its key does."},
};

constexpr HELPPAGE PRINTMENUPAGE[] = {
    {"Print menu data prints the title of your\n"
     "menu and each key with its item text on\n"
     "LPT1, the title emphasised and wide.\n"
     "\n"
     "It needs the data file VxMenu.dta in the\n"
     "current directory."}};

constexpr HELPPAGE TEXTHEIGHTPAGE[] = {
    {"Menu text height asks for the size of the\n"
     "letters of your graphic menu and stores it\n"
     "in VxMenu.dta; a larger number gives larger\n"
     "letters.\n"
     "\n"
     "The same size looks different on each kind\n"
     "of graphics display: try the menu with Run\n"
     "personalized menu after a change."}};

// ==== The Options menu's items ====

constexpr HELPPAGE WINDOWMODEPAGE[] = {
    {"Editor window mode turns the editor's frame\n"
     "on or off. ON, the editor works in a framed\n"
     "window with the full path of its file in the\n"
     "frame's lower left corner.\n"
     "\n"
     "Enter or E toggles it and the menu shows the\n"
     "new value. Save set up keeps it for the next\n"
     "start."}};

constexpr HELPPAGE BACKUPPAGE[] = {
    {"Auto back-up turns the backup copy on or\n"
     "off. ON, saving in the editor keeps the file\n"
     "as it was before under the same name with the\n"
     "extension .BAK.\n"
     "\n"
     "Enter or A toggles it. Save set up keeps it\n"
     "for the next start."}};

// Separates saving from reading: the switch governs the writing at the end, while the file is read
// at a start whatever the switch says. The pages on the two pick lists mention only the case with
// the switch ON.
constexpr HELPPAGE PICKSAVEPAGE[] = {
    {"Generate pick file turns saving the pick\n"
     "sequence on or off. ON, the lists of File >\n"
     "Pick and Edit > Pick batch file are written\n"
     "to VORNAX.PCK when VORNAX ends.\n"
     "\n"
     "An existing VORNAX.PCK is read at every\n"
     "start in any case.\n"
     "\n"
     "Enter or G toggles it."}};

constexpr HELPPAGE SOUNDPAGE[] = {
    {"Warning sound turns the beep on mistakes on\n"
     "or off: a name that is not found, a wrong\n"
     "number, a list with nothing in it.\n"
     "\n"
     "On a terminal the bell stands in for the\n"
     "beep.\n"
     "\n"
     "Enter or W toggles it. Save set up keeps it\n"
     "for the next start."}};

constexpr HELPPAGE COLORSPAGE[] = {
    {"Colors changes the colours of all menus: the\n"
     "bar, the pull-downs, the prompt boxes, the\n"
     "editor's frame, the message boxes and the\n"
     "pick lists. Choose a part, then f and F step\n"
     "its foreground, b and B its background;\n"
     "Enter accepts, Esc leaves.\n"
     "\n"
     "On a monochrome display only shadings can be\n"
     "set. Save set up keeps the colours."}};

// The four settings it counts are those of topics 51 to 54: window mode, back-up, pick file and
// sound. A further switch in this menu would make the number wrong.
constexpr HELPPAGE SAVESETUPPAGE[] = {
    {"Save set up stores the four settings of this\n"
     "menu and the colours in the settings file\n"
     "VORNAX.DTA in the current directory.\n"
     "\n"
     "VORNAX reads VORNAX.DTA from the directory\n"
     "it is started in, so started from another\n"
     "drive or directory it reads the settings\n"
     "file found there."}};

// ==== Topics without a pull-down item ====

constexpr HELPPAGE PICKMENUSPAGE[] = {
    {"A pick list shows the files used before, so\n"
     "that one can be chosen again without typing\n"
     "its name: File > Pick lists the screen files\n"
     "loaded, Edit > Pick batch file the batch\n"
     "files edited.\n"
     "\n"
     "Up and Down move the bar, Home and End go to\n"
     "the first and the last name, and Enter, Left\n"
     "or Right chooses the name under the bar.\n"
     "\n"
     "Esc leaves the list."}};

// Each row is two pieces so that the key and its explanation can be shaded differently. The second
// starts where the first ends: "      F1" has 8 characters and covers columns 17 to 24, so its
// text begins at 25; "   ALT-F1" has 9 and reaches column 25, so its text begins at 26. Changing
// the length of a key piece means changing the column of its partner.
constexpr HELPSPOT HELPONKEYS[] = {
    {17, 12, "      F1", SHADE::HIGH},
    {25, 12, " - Help on the main menu,", SHADE::LOW},
    {17, 14, " CTRL-F1", SHADE::HIGH},
    {25, 14, " - Help on current secondary menu,", SHADE::LOW},
    {17, 16, "   ALT-F1", SHADE::HIGH},
    {26, 16, " - Help on current highlighted option.", SHADE::LOW},
};

// The seven empty lines after "menus:" leave rows 11 to 17 free, and HELPONKEYS fills rows 12, 14
// and 16 of them. The closing sentence then falls on row 18. Dropping one empty line would pull
// that sentence up to row 17, right below the last key.
constexpr HELPPAGE HELPONPAGE[] = {
    {.TEXT = "Three keys give help wherever you are in the\n"
             "menus:\n"
             "\n"
             "\n"
             "\n"
             "\n"
             "\n"
             "\n"
             "\n"
             "In the editor F1 shows its keys.",
     .SPOTS = HELPONKEYS}};

// ==== The editor key pages ====

constexpr KEYLINE MOVEMENT1[] = {
    {"Character left", "Left Arrow or CTRL-S"},  {"Character right", "Right Arrow or CTRl-D"},
    {"Word left", "CTRL-Left Arrow"},            {"Word right", "CTRL-Right Arrow"},
    {"Line up", "Up Arrow or CTRL-E"},           {"Line down", "Down Arrow or CTRL-X"},
    {"Scroll up", "CTRL-W"},                     {"Scroll down", "CTLR-Z"},
    {"Page up", "PgUp or CTRL-R"},               {"Page down", "PgDn or CTRL-C"},
    {"Tab", "Tab or CTRL-I"},
};

// The entry with two empty strings is a spacer: it keeps row 10 blank, so the ten entries take
// rows 9 to 18. Deleting it moves all the lines below up by one.
constexpr KEYLINE MOVEMENT2[] = {
    {"Previous cursor position", "CTRL-Q P"},
    {"", ""},
    {"Top of block", "CTRL-Q B"},
    {"Bottom of block", "CTRL-Q K"},
    {"Jump to marker 0..3", "CTRL-Q 0..9"},
    {"Set marker 0..3", "CTRL-K 0..9"},
    {"Top of file", "CTRL-PgUp"},
    {"Bottom of file", "CTRL-PgDn"},
    {"Beginning of line", "Home"},
    {"End of line", "End"},
};

// A command has to stay shorter than KEYCOLUMN, 26, to keep a gap before the arrow; the longest
// here have 24 characters. From column 17 the arrow then stands at column 43 and the keys begin at
// 44, which leaves them 21 columns inside the frame.
constexpr KEYLINE INSERTDELETE[] = {
    {"New line", "ENTER"},
    {"Insert line", "CTRL-N"},
    {"Insert control character", "CTRL-P"},
    {"Delete current character", "Del or CTRL-G"},
    {"Delete character to left", "Backspace"},
    {"Delete word", "CTRL-T"},
    {"Delete to end of line", "CTRL-Q Y"},
    {"Delete line", "CTRL-Y"},
};

// Nine entries, so rows 9 to 17 are used and two more would fit before HELPLASTROW.
constexpr KEYLINE BLOCKS[] = {
    {"Begin block", "F7 or CTRL-K B"},
    {"End block", "F8 or CTRL-K K"},
    {"Copy block", "CTRL-K C"},
    {"Move block", "CLTR-K V"},
    {"Delete block", "CTRL-K Y"},
    {"Hide block", "CTRL-K H"},
    {"Mark word", "CTRL-K T"},
    {"Read block from file", "CTRL-K R"},
    {"Write block to file", "CTRL-K W"},
};

// Two rows hold a pair of commands, and their keys follow in the same order: CTRL-U undoes and
// ALT-U redoes, Alt-X goes to the next problem and Alt-E to the previous one.
constexpr KEYLINE MISCELLANEOUS[] = {
    {"Restore line", "CTRL-Q L"},
    {"Undo, redo", "CTRL-U, ALT-U"},
    {"Toggle fixed tabs", "CTRL-O T"},
    {"Toggle auto-indent", "CTRL-Q I"},
    {"Toggle marker display", "CTRL-K M"},
    {"Toggle insert mode", "Ins or CTRL-V"},
    {"Check the batch file", "CTRL-O C"},
    {"Next / previous problem", "Alt-X / Alt-E"},
};

// These three lines take rows 9 to 11, and the pieces of FINDOPTIONS start at row 12 on the same
// page. A fourth entry would land on the "Options :" row, so the pieces would have to move down,
// and they already reach row 19.
constexpr KEYLINE FINDREPLACE[] = {
    {"Find", "CTRL-Q F"},
    {"Find and replace", "CTRL-Q A"},
    {"Find next", "CTRL-L"},
};

// The find options: each a blank, the letter, a blank, the arrow and the
// text. The longest, the count's, is 40 characters wide: written from column
// 25 it ends at the last column inside the frame, so the label moves one
// column left to keep a blank between it and the letters.
constexpr HELPSPOT FINDOPTIONS[] = {
    {16, 12, "Options :", SHADE::PLAIN},
    {25, 12, " B \x1A" "Searches backwards", SHADE::PLAIN},
    {25, 13, " G \x1A" "Searches globally", SHADE::PLAIN},
    {25, 14, " U \x1A" "Ignores case", SHADE::PLAIN},
    {25, 15, " W \x1A" "Searches for whole words", SHADE::PLAIN},
    {25, 16, " N \x1A" "Replaces without confirmation", SHADE::PLAIN},
    {25, 17, " L \x1A" "Searches current block only", SHADE::PLAIN},
    {25, 18, " n \x1A" "Where \"n\" is a number.  Find the nth", SHADE::PLAIN},
    {17, 19, "           occurence of the string from cursor.", SHADE::PLAIN},
};

// TEXT stays empty on key pages because prose and key lines both begin at row 9 and would
// overwrite each other. Both pages name their own footer, and the topic relies on that by leaving
// its footer empty.
constexpr HELPPAGE MOVEMENTPAGES[] = {{.TEXT = {}, .KEYS = MOVEMENT1, .FOOTER = MOREFOOTER},
                                      {.TEXT = {}, .KEYS = MOVEMENT2, .FOOTER = BACKFOOTER}};
constexpr HELPPAGE INSERTDELETEPAGE[] = {{.TEXT = {}, .KEYS = INSERTDELETE}};
constexpr HELPPAGE BLOCKPAGE[] = {{.TEXT = {}, .KEYS = BLOCKS}};
constexpr HELPPAGE MISCELLANEOUSPAGE[] = {{.TEXT = {}, .KEYS = MISCELLANEOUS}};
// Combines key lines at the top with fixed pieces below. In those pieces "\x1A" is closed before
// the text starts, because a hex escape takes in every hex digit that follows: a text beginning
// with a letter from A to F would otherwise become part of the escape.
constexpr HELPPAGE FINDPAGE[] = {{.TEXT = {}, .KEYS = FINDREPLACE, .SPOTS = FINDOPTIONS}};

// ==== The topic table ====

struct CODEDTOPIC {
  // The search key. It must be unique in the table, since FINDPAGETOPIC stops at the first match
  // and a second entry with the same code could not be reached.
  int16_t CODE;
  // Held by value, so the pointer FINDPAGETOPIC gives out leads into the table itself.
  PAGETOPIC TOPIC;
};

// From 11 to 56 the tens digit is the number of the help menu in MENUS and the last digit counts
// the topics within it: 43 is the third topic of menu 4. The order of the rows does not matter,
// because the search compares codes. HELPON and the key pages use negative codes to stay apart
// from these; FIRSTKEYPAGE - 4 gives -6, the lowest. Codes 0 to 6 belong to MENUS and do not occur
// here, so a code is found in one table at most.
constexpr CODEDTOPIC TOPICS[] = {
    {7, {"The Pick Menues", RETURNFOOTER, PAGEKEYS::RAWESC, PICKMENUSPAGE}},
    {11, {"Load A Screen File", ITEMFOOTER, PAGEKEYS::ITEM, LOADPAGES}},
    {12, {"Pick A Screen File", PICKFOOTER, PAGEKEYS::ITEM, PICKSCREENPAGE}},
    {13, {"Start A New Screen File", ITEMFOOTER, PAGEKEYS::ITEM, NEWFILEPAGE}},
    {14, {"Write To", ITEMFOOTER, PAGEKEYS::ITEM, WRITETOPAGE}},
    {15, {"Directory", ITEMFOOTER, PAGEKEYS::ITEM, DIRECTORYPAGE}},
    {16, {"Change Directory", ITEMFOOTER, PAGEKEYS::ITEM, CHANGEDIRPAGE}},
    {17, {"Os Shell", ITEMFOOTER, PAGEKEYS::ITEM, OSSHELLPAGE}},
    {21, {"Add Screen To File", ITEMFOOTER, PAGEKEYS::ITEM, ADDSCREENPAGE}},
    {22, {"Edit Existing Screen", ITEMFOOTER, PAGEKEYS::ITEM, EDITSCREENPAGE}},
    {23, {"Delete A Screen", ITEMFOOTER, PAGEKEYS::ITEM, DELETESCREENPAGE}},
    {24, {"View All Screens", ITEMFOOTER, PAGEKEYS::ITEM, VIEWSCREENSPAGE}},
    {25, {"Copy One Screen Between Files", ITEMFOOTER, PAGEKEYS::ITEM, COPYSCREENPAGE}},
    {31, {"Edit Editor File", ITEMFOOTER, PAGEKEYS::ITEM, EDITFILEPAGE}},
    {32, {"Load A File Into Editor", ITEMFOOTER, PAGEKEYS::ITEM, LOADBATCHPAGE}},
    {33, {"Pick An Editor File", PICKFOOTER, PAGEKEYS::ITEM, PICKBATCHPAGE}},
    {34, {"Begin A File", ITEMFOOTER, PAGEKEYS::ITEM, BEGINBATCHPAGE}},
    {35, {"Delete A File", ITEMFOOTER, PAGEKEYS::ITEM, DELETEBATCHPAGE}},
    {36, {"Run A File", ITEMFOOTER, PAGEKEYS::ITEM, RUNBATCHPAGE}},
    {37, {"Print A File", PRINTFOOTER, PAGEKEYS::ITEM, PRINTBATCHPAGE}},
    {38, {"Save Editor File", ITEMFOOTER, PAGEKEYS::ITEM, SAVEBATCHPAGE}},
    {41, {"Enter Menu Data", ITEMFOOTER, PAGEKEYS::ITEM, MENUDATAPAGE}},
    {42, {"Run Custom Menu", ITEMFOOTER, PAGEKEYS::ITEM, RUNMENUPAGE}},
    {43, {"Check CustMenu.Bat", ITEMFOOTER, PAGEKEYS::ITEM, CHECKMENUPAGES}},
    {44, {"Print Menu Data", ITEMFOOTER, PAGEKEYS::ITEM, PRINTMENUPAGE}},
    {45, {"Text Height", ITEMFOOTER, PAGEKEYS::ITEM, TEXTHEIGHTPAGE}},
    {51, {"Editor Window Mode", ITEMFOOTER, PAGEKEYS::ITEM, WINDOWMODEPAGE}},
    {52, {"Toggle Editor Auto-Backup", ITEMFOOTER, PAGEKEYS::ITEM, BACKUPPAGE}},
    {53, {"Toggle PickFile Auto-Save", ITEMFOOTER, PAGEKEYS::ITEM, PICKSAVEPAGE}},
    {54, {"Warning Sound", ITEMFOOTER, PAGEKEYS::ITEM, SOUNDPAGE}},
    {55, {"Colors", ITEMFOOTER, PAGEKEYS::ITEM, COLORSPAGE}},
    {56, {"Save Set-Up", ITEMFOOTER, PAGEKEYS::ITEM, SAVESETUPPAGE}},
    {HELPON, {"Help On", ITEMFOOTER, PAGEKEYS::ITEM, HELPONPAGE}},
    {FIRSTKEYPAGE, {"Cursor Movement Commands", {}, PAGEKEYS::EDITOR, MOVEMENTPAGES}},
    {FIRSTKEYPAGE - 1, {"Insert and Delete Commands", CONTINUEFOOTER, PAGEKEYS::EDITOR, INSERTDELETEPAGE}},
    {FIRSTKEYPAGE - 2, {"Block Commands", CONTINUEFOOTER, PAGEKEYS::EDITOR, BLOCKPAGE}},
    {FIRSTKEYPAGE - 3, {"Miscellaneous Commands", CONTINUEFOOTER, PAGEKEYS::EDITOR, MISCELLANEOUSPAGE}},
    {FIRSTKEYPAGE - 4, {"Find And Replace Commands", CONTINUEFOOTER, PAGEKEYS::EDITOR, FINDPAGE}},
};

// ==== The help menus ====

constexpr HELPITEM MAINITEMS[] = {
    {"File", "Dos Functions -", 1},          {"Screens", "Manipulate screen files -", 2},
    {"Edit", "Editor functions -", 3},       {"Menu", "Custom menu functions -", 4},
    {"Editor", "Help on the editor -", 6},   {"Help", "Help on help -", HELPON},
};

// The longest description has 28 characters and covers columns 17 to 44, and the item names start
// at MENUX 45. A longer description would run under the names unless MENUX moves right.
constexpr HELPITEM FILEITEMS[] = {
    {"Load", "Load a screen file -", 11},
    {"Pick", "Pick a recent screen file -", 12},
    {"New file", "Create a new screen file -", 13},
    {"Directory", "Show dir of current dir -", 15},
    {"Change dir", "Change current dir -", 16},
    {"Os shell", "Run a dos command or shell -", 17},
};

// The long names force this menu to the left: the widest has 35 characters, 37 with its two
// blanks, and from MENUX 27 ends at column 63. That leaves columns 17 to 26 for the descriptions,
// which is why they are single words.
constexpr HELPITEM SCREENSITEMS[] = {
    {"Add a new screen to the file", "Add -", 21},
    {"Edit an existing screen in the file", "Edit -", 22},
    {"Delete a screen in the file", "Delete -", 23},
    {"View all screens in the file", "View -", 24},
    {"Copy a screen between files", "Copy -", 25},
};

// Eight items at one row each, starting at row 12, end at row 19. This is why the Edit menu begins
// two rows higher than the File menu and has only two lines of prose above it.
constexpr HELPITEM EDITITEMS[] = {
    {"Edit editor file", "Edit file -", 31},
    {"Load a batch file for editing", "Load a file -", 32},
    {"Pick batch file for editing", "Pick a file -", 33},
    {"Begin editing a new batch file", "Start a file -", 34},
    {"Delete a batch file", "Delete a file -", 35},
    {"Run a batch file", "Run a file -", 36},
    {"Print a batch file", "Print a file -", 37},
    {"Save editor file", "Save file -", 38},
};

// Descriptions of 20 characters end at column 36, just before MENUX 37, so these are as long as
// the layout allows.
constexpr HELPITEM MENUITEMS[] = {
    {"Enter data for menu", "Edit data for menu -", 41},
    {"Run personalized menu", "Run your menu -", 42},
    {"Check menu batch file", "Check CustMenu.bat -", 43},
    {"Print menu data", "Print the choices -", 44},
    {"Menu text height", "Change text height -", 45},
};

// OPENS runs in step with the item codes 51 to 56 in TOPICS. Nothing checks that a code given here
// exists there; an unknown one makes FINDPAGETOPIC return nullptr.
constexpr HELPITEM OPTIONSITEMS[] = {
    {"Editor window mode", "Toggle window mode -", 51},
    {"Editor auto-backup", "Toggle file backup -", 52},
    {"Save pick files", "Toggle Pick save -", 53},
    {"Warning sound", "Toggle warning sound -", 54},
    {"Colors", "Change colors -", 55},
    {"Save set up", "Save set up -", 56},
};

// The codes count downwards from FIRSTKEYPAGE: -2, -3, -4, -5 and -6. They have to match the last
// five rows of TOPICS, where the same expressions are used.
constexpr HELPITEM EDITORITEMS[] = {
    {"Movement commands", "Moving the cursor -", FIRSTKEYPAGE},
    {"Insert and delete", "Typing and deleting -", FIRSTKEYPAGE - 1},
    {"Block commands", "Marking blocks of text -", FIRSTKEYPAGE - 2},
    {"Miscellaneous", "Modes and restoring -", FIRSTKEYPAGE - 3},
    {"Find and replace", "Searching the text -", FIRSTKEYPAGE - 4},
};

// The position in this table is the code: 0 is the main menu, 1 to 5 are the pull-downs and 6 is
// the editor. Inserting or reordering entries changes what the OPENS values in MAINITEMS lead to.
// In each entry prose and items must not share rows: the main menu's four lines take rows 9 to 12
// and its items start at 14. The editor's entry is the other way round, with five items on rows 9
// to 13 and the prose from row 15, hence its "Choose a page above".
constexpr HELPMENU MENUS[] = {
    {"Main Menu",
     "VORNAX writes DOS batch files, the screens\n"
     "they show and a menu that runs them. Choose\n"
     "a name below for help on its menu; in the\n"
     "menus Ctrl-F1 and Alt-F1 help at once.",
     9, 42, 14, 22, MAINFOOTER, MAINITEMS},
    {"File",
     "The File menu chooses the screen file in use\n"
     "and holds the DOS services: the directory,\n"
     "changing it and running DOS commands.",
     9, 45, 14, 0, OVERVIEWFOOTER, FILEITEMS},
    {"Screens",
     "The Screens menu adds, changes, deletes,\n"
     "shows and copies the 80x25 screens of the\n"
     "screen file in use.",
     9, 27, 14, 0, OVERVIEWFOOTER, SCREENSITEMS},
    {"Edit",
     "The Edit menu edits batch files and runs,\n"
     "prints and deletes them.",
     9, 32, 12, 0, OVERVIEWFOOTER, EDITITEMS},
    {"Menu",
     "The Menu menu designs your personal menu:\n"
     "its data, running it, checking the batch\n"
     "file CustMenu.bat that it runs, printing it\n"
     "and the size of its letters.",
     9, 37, 15, 0, OVERVIEWFOOTER, MENUITEMS},
    {"Options",
     "The Options menu sets how VORNAX works; Save\n"
     "set up keeps the settings for the next start.",
     9, 39, 14, 0, OVERVIEWFOOTER, OPTIONSITEMS},
    {"Editor",
     "The editor writes batch files: F10 leaves\n"
     "it, ^K S saves the text and goes on, F1\n"
     "shows this help. Choose a page above for\n"
     "the editor's keys.",
     15, 44, 9, 0, OVERVIEWFOOTER, EDITORITEMS},
};

}  // namespace

// Indexes MENUS directly, so it costs no search. With seven entries, code 6 gives the editor's
// menu and code 7 gives nullptr, as that one is a page topic.
const HELPMENU* FINDHELPMENU(int16_t CODE) noexcept {
  // Negative codes do occur, as HELPON and the key pages use them, so they must be turned away
  // before the index is formed. The size is cast so that both sides of the comparison are signed;
  // the upper limit follows the table when a menu is added.
  if (CODE < 0 || CODE >= int16_t(std::size(MENUS))) return nullptr;
  return &MENUS[CODE];
}

// Searches the table row by row, which suits codes that are neither contiguous nor sorted. Codes
// of help menus, 0 to 6, give nullptr here.
const PAGETOPIC* FINDPAGETOPIC(int16_t CODE) noexcept {
  // On an array std::begin gives a plain pointer, so the result is a pointer to a row of TOPICS,
  // or to one past the last row when no code matches.
  const auto* found = std::find_if(std::begin(TOPICS), std::end(TOPICS),
                                   [CODE](const CODEDTOPIC& t) { return t.CODE == CODE; });
  // The end has to be tested first, because there is no row behind it to read. Only the topic part
  // is handed out, without its code.
  return found == std::end(TOPICS) ? nullptr : &found->TOPIC;
}

// The functions over the whole contact file: List, View and Delete through
// the search, and Purge phone messages.
#pragma once

void List();
void View();
void DeleteContact();
void Purge();

// Finds a contact by the text of one of its fields 1-8 and makes it the
// current contact. True when the user confirmed one (View then shows it on
// the contact screen, Delete asks to delete it); false when the search ended
// for the main menu.
bool Search();

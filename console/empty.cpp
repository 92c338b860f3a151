// Keeps the unit library non-empty while its folders are still being filled.

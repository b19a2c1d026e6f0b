// Defines one global integer, initialised to zero, visible to other translation units.
int cardPlaceholder = 0;

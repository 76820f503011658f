#include "variants/varfile.h"

char *file_variant_names[MAX_FILE_VARIANTS];
int file_variant_count = 0;

// The configuration-file reader comes with its own issue; until then a file offers no names.
void read_variant_names(const char *) {}

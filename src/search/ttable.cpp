#include "search/ttable.h"

#include <cstdlib>
#include <limits>

hash_table_t *create_hash_table(uint64_t size, size_t entry_size) {
    uint64_t n = 1;
    while (size && n <= size / 2) n *= 2;
    hash_table_t *table = static_cast<hash_table_t *>(std::calloc(1, sizeof(hash_table_t)));
    if (!table) return nullptr;
    for (;;) {
        // the size computation must not overflow size_t (32-bit builds)
        if ((n + 3) <= std::numeric_limits<size_t>::max() / entry_size) {
            table->entries = std::calloc(size_t(n + 3), entry_size);
            if (table->entries) break;
        }
        if (n == 1) {
            std::free(table);
            return nullptr;
        }
        n /= 2;
    }
    table->size = n;
    return table;
}

void free_hash_table(hash_table_t *table) {
    if (!table) return;
    std::free(table->entries);
    std::free(table);
}

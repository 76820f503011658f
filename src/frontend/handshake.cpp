// Handshake, options, variant selection and game creation.
#include <cstdlib>
#include <cstring>

#include "board/geometry.h"
#include "board/text.h"
#include "frontend/frontend.h"
#include "search/ttable.h"
#include "variants/builtin.h"
#include "variants/setup.h"
#include "variants/varfile.h"

// Builder that create_game calls for the next game. Assigning it does not change the game in play,
// and the assignments in this file store only non-null pointers, so create_game calls it
// unchecked.
setup_fn current_setup = setup_normal;
setup_fn fairy_setup = setup_normal;
// Null means that no drop game has been chosen; a "variant seirawan" line is then answered with a
// message and leaves current_setup as it is.
setup_fn drop_variant_setup = nullptr;
bool current_is_fairy = false;
// The file variant that each of the two pointers builds when it is
// setup_file_variant: the set-up reads one index, the two choices need their own.
static int fairy_file_index = 0;
// Meaningful only while current_setup is setup_file_variant; create_game hands it to the set-up
// through file_variant_index.
static int current_file_index = 0;

// xboard knows Janus chess only by its own name; the board-size name stays for other GUIs
static const char *const xboard_variant_list[] = {
    "normal",   "berolina",   "spartan", "amazon", "knightmate",   "maharaja",   "makruk",  "shatranj", "fischerandom",
    "seirawan", "capablanca", "gothic",  "janus",  "10x8+0_janus", "caparandom", "courier", "xiangqi",  "grand",
};
// Each label must contain a text that find_fairy_label looks for, since the GUI sends the chosen
// label back as the option's value.
static const char *const fairy_choice_list[] = {
    "Normal (8x8)",  "Amazon (8x8)", "Grand (10x10)", "Indian Grand (10x10)", "Maharaja (8x8)", "Pocket Knight (8x8+1)",
};

#if defined(__x86_64__) || defined(_M_X64)
static const char *const ARCHITECTURE = "(x86_64)";
#elif defined(__i386__) || defined(_M_IX86)
static const char *const ARCHITECTURE = "(i386)";
#else
static const char *const ARCHITECTURE = "(unknown)";
#endif

// Longest echoed text that leaves room in the output buffer for the rest of its
// feature line; a longer one would be cut before its closing quote.
static constexpr size_t FEATURE_TEXT_MAX = 65400;

// A quote or a control character would end or break a feature line.
static bool fits_feature_line(const char *text) {
    // Counts bytes: a text of exactly 65400 passes and one of 65401 is refused. Reading through
    // unsigned char lets bytes from 0x80 up pass; as negative chars they would fall below 0x20.
    size_t n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++, n++)
        if (*p == '"' || *p < 0x20 || *p == 0x7f || n >= FEATURE_TEXT_MAX) return false;
    return true;
}

// The built-in names shared by the fairy option and the console.
static setup_fn find_fairy_label(const char *text) {
    if (contains(text, "Normal")) return setup_normal;
    if (contains(text, "Maharaja")) return setup_maharaja;
    if (contains(text, "Amazon")) return setup_amazon;
    if (contains(text, "Pocket Knight")) return setup_pocket_knight;
    // Tested before "Grand", because "Indian Grand (10x10)" holds both texts and the first match
    // decides.
    if (contains(text, "Indian Grand")) return setup_indian_grand;
    if (contains(text, "Grand")) return setup_grand;
    return nullptr;
}

// Rows of the variant table up to "fairy": the protocol names. Row 9 answers
// through *seirawan so that an unset drop-variant choice can be told apart.
static setup_fn find_protocol_name(const char *text, bool *seirawan) {
    *seirawan = false;
    if (contains(text, "normal") || contains(text, "fischerandom")) return setup_normal;
    if (contains(text, "berolina")) return setup_berolina;
    if (contains(text, "pocketknight")) return setup_pocket_knight;
    if (contains(text, "amazon")) return setup_amazon;
    if (contains(text, "spartan")) return setup_spartan;
    if (contains(text, "knightmate")) return setup_knightmate;
    if (contains(text, "maharaja")) return setup_maharaja;
    if (contains(text, "makruk")) return setup_makruk;
    if (contains(text, "seirawan")) {
        *seirawan = true;
        // May be null. The flag then tells the caller that the name was recognised, so it must not
        // go on to try other names.
        return drop_variant_setup;
    }
    if (contains(text, "burmese")) return setup_burmese;
    if (contains(text, "shatranj")) return setup_shatranj;
    if (contains(text, "capablanca") || contains(text, "caparandom")) return setup_capablanca;
    if (contains(text, "gothic")) return setup_gothic;
    // Also catches "10x8+0_janus", so both listed names build the same game.
    if (contains(text, "janus")) return setup_janus;
    if (contains(text, "courier")) return setup_courier;
    if (contains(text, "xiangqi")) return setup_xiangqi;
    if (contains(text, "grand")) return setup_grand;
    return nullptr;
}

// Tries protocol names, then "fairy", then the built-in labels. Names from the variant file are
// not looked up here. Null means no match, or "seirawan" without a drop choice.
setup_fn find_setup_by_name(const char *name) {
    if (!name) return nullptr;
    bool seirawan;
    setup_fn setup = find_protocol_name(name, &seirawan);
    if (setup || seirawan) return setup;
    if (contains(name, "fairy")) return fairy_setup;
    return find_fairy_label(name);
}

// Replaces the current game by one that current_setup builds. The old game is freed first, so
// after a failure there is no game at all and current_game stays null, which the command loop
// checks for.
bool create_game(bool announce) {
    free_game(current_game);
    current_game = nullptr;
    // Has to come before the set-up call, which reads this one index. The fairy choice may
    // meanwhile point at another file variant, hence the separate copy.
    if (current_setup == setup_file_variant) file_variant_index = current_file_index;
    game_t *game = current_setup();
    if (!game) {
        send_telluser("Could not initialise game!\n");
        return false;
    }
    resize_tt(game, hash_entries);
    reset_game(game);
    create_search_tables(game);
    game->gui_square_names = xboard_mode;
    current_game = game;
    refresh_gui_thinking_letters();
    // A quiet creation also leaves the square names below untouched.
    if (!announce) return true;
    send_setup_line(game);
    if (xboard_mode && board_height > 9) {
        // the GUI counts ranks from 0 on boards of ten ranks or more
        for (int f = 0; f < board_width; f++)
            for (int r = 0; r < board_height; r++) {
                // Squares are numbered rank by rank: on a board 10 wide, file 2 of rank 3 is
                // square 32. The names are rewritten in place, so each needs room for four bytes:
                // rank index 9 on file 2 gives "c9", rank index 10 gives "c10".
                int s = r * board_width + f;
                char *name = s < 128 ? square_name[s] : nullptr;
                if (!name) continue;
                int n = 0;
                name[n++] = char('a' + f);
                if (r >= 10) name[n++] = char('0' + r / 10);
                name[n++] = char('0' + r % 10);
                name[n] = 0;
            }
    }
    return true;
}

// Leaves console behaviour for GUI behaviour. A game that already exists is switched too, as
// create_game copies xboard_mode only into new games. With console_mode off, an unknown variant
// name falls back to normal instead of keeping the current one.
void handle_xboard() {
    xboard_mode = 1;
    if (current_game) current_game->gui_square_names = 1;
    refresh_gui_thinking_letters();
    show_prompt = 0;
    console_mode = 0;
    send_output("\n");
}

static void send_option_block() {
    // A path that would break the line is announced as empty; config_path itself keeps its value.
    const char *path = config_path && fits_feature_line(config_path) ? config_path : "";
    send_output("feature option=\"Variant configuration file -file %s\"\n", path);
    send_output("feature option=\"Variant fairy selects -combo %s ", fairy_choice_list[0]);
    // Starts at 1 because entry 0 went out with the opening text. The option is one line built
    // from many calls, so nothing else may be printed before the closing quote and newline.
    for (size_t i = 1; i < sizeof fairy_choice_list / sizeof *fairy_choice_list; i++)
        send_output("/// %s ", fairy_choice_list[i]);
    // A name that does not fit is left out of this menu only; handle_variants still prints it.
    for (const std::string &name : file_variant_names)
        if (fits_feature_line(name.c_str())) send_output("/// %s ", name.c_str());
    send_output("\"\n");
    send_output("feature option=\"Variant seirawan selects -combo None /// Pocket Knight /// Burmese\"\n");
    send_output("feature option=\"Load variants -reset\"\n");
}

// Announces the options again so that the fairy menu shows the names now in file_variant_names.
// done=0 asks the GUI to wait for more features and done=1 ends the exchange.
static void resend_options() {
    send_output("feature done=0\n");
    send_option_block();
    send_output("feature done=1\n");
}

void handle_protover(const char *) {
    send_output("feature setboard=1 time=1 sigint=0 colors=0 highlight=1 analyze=1 ping=1 memory=1 pause=1 nps=1 "
                "myname=\"Zelvo %s\" myversion=\"%s %s\"\n",
                "$Rev: 463 $", "[$Rev: 463 $ Jan 23 2012]", ARCHITECTURE);
    send_output("feature variants=\"");
    for (const char *name : xboard_variant_list) send_output("%s,", name);
    // These names all contain "fairy" and no protocol name, so select_variant sends each of them
    // to the present fairy choice.
    send_output("10x8+0_fairy,10x10+0_fairy,9x9+0_fairy,8x8+2_fairy,fairy\"\n");
    send_option_block();
    send_output("feature done=1\n");
}

void handle_rejected(const char *line) {
    // Without that button the user cannot ask for a fresh menu, so handle_option resends the
    // options itself after a new configuration file.
    if (contains(text_after(line, 7), "Load variants")) load_variants_rejected = true;
}

static void set_config_path(const char *value) {
    while (is_space(*value)) value++;
    // Measured after the leading blanks are skipped. A value of blanks alone gives length 0 and is
    // stored as an empty path.
    size_t n = std::strlen(value);
    while (n && is_space(value[n - 1])) n--;
    // The copy is made before the old path is freed, so when memory runs out the old path and its
    // names stay in force.
    char *path = static_cast<char *>(std::malloc(n + 1));
    if (!path) return;
    std::memcpy(path, value, n);
    path[n] = 0;
    std::free(config_path);
    config_path = path;
    read_variant_names(config_path);
}

// Only a variant chosen through "fairy", and still the fairy choice, follows it.
static bool current_follows_fairy() {
    // Comparing pointers is not enough: two different file variants share setup_file_variant and
    // differ only in their index.
    return current_is_fairy && current_setup == fairy_setup &&
           (current_setup != setup_file_variant || current_file_index == fairy_file_index);
}

// Makes the file variant of that name the fairy choice; false when no file names it.
static bool choose_file_variant(const char *name) {
    // Nothing is written until the name is found, so a failed lookup keeps the earlier choice.
    // Pointer and index change together.
    int k = find_file_variant(name);
    if (k < 0) return false;
    fairy_setup = setup_file_variant;
    fairy_file_index = k;
    return true;
}

static void set_fairy_choice(const char *value) {
    setup_fn label = find_fairy_label(value);
    // Built-in labels win over the file: a file variant whose name contains "Grand" is not reached
    // from here.
    if (label) {
        fairy_setup = label;
        return;
    }
    // Must be asked before the choice changes, as it compares the current variant with the old
    // fairy choice.
    bool follows = current_follows_fairy();
    if (!choose_file_variant(value)) {
        fairy_setup = setup_normal;
        send_output("telluser Warning: could not find variant '%s'\n", value);
    }
    if (follows) {
        current_setup = fairy_setup;
        current_file_index = fairy_file_index;
    }
}

static void set_drop_variant_choice(const char *value) {
    // Takes effect at the next "variant seirawan" line; a current_setup chosen earlier is not
    // changed.
    if (contains(value, "None")) drop_variant_setup = nullptr;
    else if (contains(value, "Pocket Knight")) drop_variant_setup = setup_pocket_knight;
    else if (contains(value, "Burmese")) drop_variant_setup = setup_burmese;
    else drop_variant_setup = nullptr;
}

void handle_option(const char *line) {
    const char *name = text_after(line, 7);
    if (contains(name, "Load variants")) resend_options();
    if (contains(name, "Variant configuration file")) {
        // "option " takes 7 characters, the option name 26 and "=" one, so the value starts at 34.
        // For the fairy option it is 7 + 21 + 1 = 29.
        set_config_path(text_after(line, 34));
        if (load_variants_rejected) resend_options();
    }
    if (contains(name, "Variant fairy selects")) set_fairy_choice(text_after(line, 29));
    if (contains(name, "Variant seirawan selects")) set_drop_variant_choice(text_after(line, 31));
}

void handle_variants() {
    for (const char *name : xboard_variant_list) send_output("%s\n", name);
    for (const char *label : fairy_choice_list) send_output("%s\n", label);
    for (const std::string &name : file_variant_names) send_output("%s\n", name.c_str());
}

// Chooses current_setup for a "variant" line (the game is created afterwards).
static void select_variant(const char *line) {
    bool seirawan;
    // Searches the whole line, and protocol names come before "fairy" and file names.
    setup_fn setup = find_protocol_name(line, &seirawan);
    if (seirawan) {
        if (setup) {
            current_setup = setup;
            current_is_fairy = false;
        } else {
            send_telluser("Variant 'seirawan' is not supported, but can be used to play a number of games that involve "
                          "drops. Please select a variant from the menu.\n");
        }
        return;
    }
    if (setup) {
        current_setup = setup;
        current_is_fairy = false;
        return;
    }
    const char *name = text_after(line, 8);
    if (contains(line, "fairy")) {
        // Null here follows from a console name that matched nothing.
        if (fairy_setup) {
            current_setup = fairy_setup;
            current_file_index = fairy_file_index;
            current_is_fairy = true;
        } else {
            send_telluser("No fairy variant chosen, defaulting to normal\n");
            current_setup = setup_normal;
            current_is_fairy = false;
        }
        return;
    }
    if (console_mode) {
        // Null after both lookups means the name is unknown; current_setup is then left alone.
        fairy_setup = find_fairy_label(name);
        if (!fairy_setup) choose_file_variant(name);
        if (fairy_setup) {
            current_setup = fairy_setup;
            current_file_index = fairy_file_index;
            current_is_fairy = true;
        } else {
            send_telluser("Unknown variant '%s'\n", name);
        }
        return;
    }
    send_telluser("Unknown variant '%s' selected, defaulting to normal\n", name);
    current_setup = setup_normal;
    current_is_fairy = false;
}

void handle_variant(const char *line) {
    // May leave current_setup unchanged after a refused name; a new game of the previous variant
    // is started all the same.
    select_variant(line);
    create_game(true);
}

// Starts the same variant again, as current_setup is kept. The limits and the engine's side return
// to their starting values only when a game was created.
void handle_new() {
    if (!create_game(true)) return;
    depth_limit = 60;
    nps_setting = -1;
    engine_active = true;
    engine_side = 1;
}

// Super-piece masks: what a queen plus every leaper of the variant reaches.
#pragma once

void build_super_piece_masks();

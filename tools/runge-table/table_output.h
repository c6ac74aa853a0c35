#pragma once
// Chooses how the headless viewer prints the table: 17 significant digits or bit patterns.
void set_table_output_hex(bool hex);

# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the whole-program tests that read the pages: what each of the six pages shows, as
# tables indexed by the page number, and each text as the program's own reader reads it.
#
#   pages_read_texts FOLDER   # every testi/*.rtf of FOLDER as text, in $work/texts/NAME.txt

# shellcheck disable=SC2034  # read by the tests
# The links each page shows, in the order Label6 to Label10.
page_links=(""
  "Aristotele|Tolomeo"
  "L'Almagesto|Gli Epicicli|Il sistema aristotelico-tolemaico| Il problema della retrogradazione dei pianeti"
  "Niccolò Copernico|Il sistema copernicano|De revolutionibus orbium coelesti"
  "Tyco Brahe|Il sistema tyconico"
  "Keplero|Il cosmo di Keplero|Le tre leggi di Keplero"
  "Galilei|Galileo e il canocchiale|Il canocchiale|I processi|Metodo e filosofia"
)
# The text of each page, in testi/.
# shellcheck disable=SC2034
page_texts=("" 1 Inadeguatezza copernico brahe keplero fedescienza)

# Each text as the program's own reader reads it (quelvaro-rtf beside the program), to compare
# with what the windows show.
pages_read_texts() {
  local rtf
  mkdir -p "$work/texts"
  for rtf in "$1"/testi/*.rtf; do
    "$1/quelvaro-rtf" "$rtf" >"$work/texts/$(basename "$rtf" .rtf).txt"
  done
}

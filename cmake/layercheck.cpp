// Linked with every object of the lower layers and nothing above them: if one of them needs a symbol
// of a higher layer, or of Qt's Gui or Widgets modules, this program fails to link.
int main() {
    return 0;
}

#pragma once

class WindowRegistry;

// The backup and restore window, created once at start-up, and the start-up intake's reader of database
// alteration scripts, which shows an alteration window of its own for each script package.
namespace JanelasManutencao {
void registra(WindowRegistry& janelas);
} // namespace JanelasManutencao

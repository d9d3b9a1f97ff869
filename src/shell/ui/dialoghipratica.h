#pragma once
// Installs the windows of the editor's property, guarantee, attachment and assignment dialogs
// into their core routines (the program does so at start; tests install them where they drive
// the windows).
namespace qv
{

void InstallaFinestreImmobiliEGaranzie();
// Back to no windows: the core routines then report the dialogs as not available.
void RimuoviFinestreImmobiliEGaranzie();

} // namespace qv

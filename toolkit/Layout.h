// The stored-layout reader.
//
// A layout is a readable text description of a control tree:
//
//   object MainForm: TMainForm
//     Caption = 'Quillock'
//     ClientWidth = 976
//     BorderIcons = [biSystemMenu, biMinimize]
//     OnCreate = FormCreate
//     object Imagelogo: TImage
//       Left = 8
//       Picture = Imagelogo        // a bitmap of the resource, by name
//       OnMouseMove = ImagelogoMouseMove
//     end
//   end
//
// Values are integers (decimal, or hex after '$'), 'quoted text' ('' for a quote),
// identifiers (True, False, clBlack, crHandPoint, alClient, handler and picture
// names) and sets in brackets. '//' starts a comment. Children are created in the
// order they are listed: that is their drawing and pointer order.
#pragma once

#include <string_view>

#include "toolkit/Controls.h"
#include "toolkit/Properties.h"

// Reads a layout whose top object is `root` (the form): makes its components,
// owned by the root and placed in their containers, and has each read its
// properties; names are bound through `binding`, pictures come from `resource`.
// Throws LayoutError.
void ReadLayout(std::string_view text, TWinControl& root, LayoutBinding& binding, const Resource& resource);

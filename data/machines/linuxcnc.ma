; G-code for LinuxCNC: the program is framed by % lines, millimetres (G21), absolute
; coordinates (G90), path blending within 0.01 mm (G64 P0.01), arcs G2/G3 with I and J
; relative to the arc start.  The language of this file is described in README.md.

[Standards]
Extension=ngc
ToolDownInHeader=0
LayerStartInHeader=0
StartNumber=0
NumberStep=0
Factor=1.0
Tolerance=0.001
MaxArcAngle=0
MaxArcLength=0
Optimization=1
RectangleCenter=0
Sorting=c
Direction=n
; for the check of a written program and its run-time estimate
SafeHeight=$h
RapidRate=3000

[Parameter]
Parameter $f Feed_rate 600 300 1000 1500
Parameter $p Plunge_rate 200 100 300
Parameter $h Safe_height 5 2 10 20
Parameter $d Cutting_depth 1.0 0.5 2.0 3.0
Parameter $s Spindle_speed 12000 8000 18000 24000
Parameter $t Tool_number 1 2 3 4
Parameter $l Depth_per_layer no yes

[LayerParameter]
LayerParameter $z Layer_depth 1.0 0.5 2.0 3.0
LayerParameter $g Layer_feed 600 300 1000 1500

[Code]
ProgramStart = {
  `%
`
  `(made by millvane on %04d-` year
  `%02d-` month
  `%02d)
` day
  `G21 G90 G17 G40 G94
`
  `G64 P0.01
`
  `T$t M6
`
  `M3 S$s
`
  `G0 Z$h
`
  `G0 X%.4f` x
  ` Y%.4f` y
  `
`
}

ProgramEnd = {
  `M5
`
  `M2
`
  `%
`
}

ToolDown = {
  `G1 Z%.4f` z depth
  `G1 Z-` nodepth
  $l=no: `$d` nodepth
  $l=yes: `$z` nodepth
  ` F$p
`
  `F`
  $l=no: `$f` feed
  $l=yes: `$g` feed
  `
`
}

; Holding tabs: lift to the top of the tab at the cutting feed, cut over it, plunge back.
TabUp = {
  `G1 Z%.4f
` z
}

TabDown = {
  `G1 Z%.4f` z
  ` F$p
`
  `F`
  $l=no: `$f` feed
  $l=yes: `$g` feed
  `
`
}

ToolUp = {
  `G0 Z$h
`
}

Rapid_move = {
  `G0 X%.4f` x
  ` Y%.4f` y
  `
`
}

Move = {
  `G1 X%.4f` x
  ` Y%.4f` y
  `
`
}

Move_and_switch_tool_offset_left_on = {
  `G41 G1 X%.4f` x
  ` Y%.4f` y
  `
`
}

Move_and_switch_tool_offset_right_on = {
  `G42 G1 X%.4f` x
  ` Y%.4f` y
  `
`
}

Move_and_switch_tool_offset_off = {
  `G40 G1 X%.4f` x
  ` Y%.4f` y
  `
`
}

Circular_move_clockwise_<180_deg = {
  `G2 X%.4f` x
  ` Y%.4f` y
  ` I%.4f` i rel
  ` J%.4f` j rel
  `
`
}

Circular_move_clockwise_>180_deg = {
  `G2 X%.4f` x
  ` Y%.4f` y
  ` I%.4f` i rel
  ` J%.4f` j rel
  `
`
}

Circular_move_counterclockwise_<180_deg = {
  `G3 X%.4f` x
  ` Y%.4f` y
  ` I%.4f` i rel
  ` J%.4f` j rel
  `
`
}

Circular_move_counterclockwise_>180_deg = {
  `G3 X%.4f` x
  ` Y%.4f` y
  ` I%.4f` i rel
  ` J%.4f` j rel
  `
`
}

Point = {
  `G0 X%.4f` x
  ` Y%.4f` y
  `
`
  `G81 R$h Z-$d F$p
`
  `G80
`
}

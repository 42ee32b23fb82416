// CTL formulas for kanban.andl.

// Can the system come to a stop? FALSE: no reachable marking is dead.
EF DEADLOCK;

// From every reachable marking cell 4 can finish a part. TRUE.
AG EF Pout4 >= 1;

// Cell 1 can run out of kanbans while two finished parts wait at the end
// of cell 4. TRUE.
EF Pkan1 = 0 & Pout4 = 2;

// Does every part sent back for rework return to its machine? FALSE: CTL
// knows no fairness, and a path may send parts back for ever.
AG [Pback1 >= 1 -> AF Pback1 = 0];

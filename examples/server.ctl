// CTL for server.andl. Two customers wait while the server is idle: the
// firing rule reaches that marking (a second customer arrives before the
// first one starts), but start is immediate and fires first, so the chain
// never holds it. TRUE here, probability 0 in server.csl.
EF [queue = 2 & idle = 1];

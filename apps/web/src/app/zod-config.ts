import { z } from "zod";

// The shell's content security policy forbids eval; without this, zod probes for it with new Function on
// its first parse, which the browser reports as a policy violation.
z.config({ jitless: true });

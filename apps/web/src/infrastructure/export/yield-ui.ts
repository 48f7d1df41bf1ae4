/**
 * Lets the page repaint between bands, at most once per 50 ms of continuous work: each yield costs about a frame.
 * The yield posts a message on a channel, which hidden tabs do not throttle as they do timers.
 */
const BUDGET_MS = 50;
let lastYield = 0;

export async function yieldUi(now: () => number = () => performance.now()): Promise<void> {
  if (now() - lastYield < BUDGET_MS) return;
  await new Promise<void>((resolve) => {
    if (typeof MessageChannel === "undefined") {
      setTimeout(resolve, 0);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
  lastYield = now();
}

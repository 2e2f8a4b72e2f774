// Bulk writes send their commands in a fixed order without waiting a round
// trip between them: the backend runs the calls of the page one at a time in
// the order they arrive, so a call needs to wait only for the answers its own
// arguments are made of, never for the calls before it to be answered.

export interface CallLine {
  /**
   * Adds a call to the line. It is sent once every call added before it has
   * been sent and `needs` has settled; when `needs` fails, the call is not
   * sent and fails with it. `call` makes its arguments then, from the answers
   * it needed.
   */
  send<T>(call: () => Promise<T>, needs?: Promise<unknown>): Promise<T>;
  /** Settles once every call added so far has been sent. */
  sent(): Promise<void>;
}

export function createCallLine(): CallLine {
  let last: Promise<void> = Promise.resolve();
  return {
    send<T>(call: () => Promise<T>, needs?: Promise<unknown>): Promise<T> {
      const turn = needs ? Promise.all([last, needs]) : last;
      let answer!: Promise<T>;
      const sending = turn.then(() => {
        answer = call();
      });
      // A call that could not be sent does not hold up those after it.
      last = sending.catch(() => undefined);
      return sending.then(() => answer);
    },
    sent: () => last,
  };
}
